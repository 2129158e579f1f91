#include "platform/audio/mix_kernels.h"

#include "platform/audio/cpu_features.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include "platform/juce_pch.h"
#endif

namespace wf
{
namespace
{
// Values [from, values) of a stretch of AddSumsInto where all `count` sources cover every value, one at
// a time, each over the sources in their order; kFromSilence: the sums start at 0 rather than at dest's.
template <bool kFromSilence>
void SumStretchPlain(float* dest, const float* const* sources, int count, int from, int values) noexcept
{
    for (int i = from; i < values; ++i)
    {
        float sum = kFromSilence ? 0.0f : dest[i];
        for (int s = 0; s < count; ++s)
            sum += sources[s][i];
        dest[i] = sum;
    }
}
// One whole value's weight: values of a 16-bit file are whole numbers of 1/32768 (a power of two, so
// scaling by it is exact).
constexpr float kWholeStep = 1.0f / 32768.0f;

// Values [from, values) of a stretch of WriteWholeSumsInto (kAdd false, gain kWholeStep) or of
// AddWholeSumsInto (kAdd true), one at a time.
template <bool kAdd>
void WholeStretchPlain(float* dest, const std::int16_t* const* sources, int count, int from, int values,
                       float gain) noexcept
{
    for (int i = from; i < values; ++i)
    {
        std::int32_t sum = 0;
        for (int s = 0; s < count; ++s)
            sum += sources[s][i];
        dest[i] = kAdd ? dest[i] + static_cast<float>(sum) * gain : static_cast<float>(sum) * gain;
    }
}
} // namespace

#if defined(__x86_64__) || defined(__i386__)
namespace
{
// Eight whole numbers widened to 32 bits.
__attribute__((target("avx2"))) inline __m256i Widen(const std::int16_t* at) noexcept
{
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// One stretch of WholeStretchPlain where all `count` sources cover every value: 32 values a round,
// widened to 32-bit integers and added there (one cycle an add, so four sums keep the loads busy).
// Adding into dest, its values are loaded only once every sum of the round is done.
template <bool kAdd>
__attribute__((target("avx2"))) void WholeStretchWide(float* dest, const std::int16_t* const* sources, int count,
                                                      int values, float gain) noexcept
{
    const __m256 scale = _mm256_set1_ps(gain);
    const auto store = [dest, scale](int at, const __m256i& sum) __attribute__((target("avx2")))
    {
        const __m256 scaled = _mm256_mul_ps(_mm256_cvtepi32_ps(sum), scale);
        _mm256_storeu_ps(dest + at, kAdd ? _mm256_add_ps(_mm256_loadu_ps(dest + at), scaled) : scaled);
    };
    int i = 0;
    for (; i + 32 <= values; i += 32)
    {
        __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
        for (int s = 0; s < count; ++s)
        {
            const std::int16_t* from = sources[s] + i;
            a = _mm256_add_epi32(a, Widen(from));
            b = _mm256_add_epi32(b, Widen(from + 8));
            c = _mm256_add_epi32(c, Widen(from + 16));
            d = _mm256_add_epi32(d, Widen(from + 24));
        }
        store(i, a);
        store(i + 8, b);
        store(i + 16, c);
        store(i + 24, d);
    }
    for (; i + 8 <= values; i += 8)
    {
        __m256i sum = _mm256_setzero_si256();
        for (int s = 0; s < count; ++s)
            sum = _mm256_add_epi32(sum, Widen(sources[s] + i));
        store(i, sum);
    }
    WholeStretchPlain<kAdd>(dest, sources, count, i, values, gain);
}

__attribute__((target("avx2"))) std::size_t WholesToValuesWide(float* dest, const std::int16_t* source,
                                                              std::size_t count) noexcept
{
    const __m256 step = _mm256_set1_ps(kWholeStep);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dest + i, _mm256_mul_ps(_mm256_cvtepi32_ps(Widen(source + i)), step));
    return i;
}

// Eight values at a time where the processor has AVX; the tail and older processors take four (SSE,
// always there on x86-64) and then one at a time.
__attribute__((target("avx2"))) void AddIntoWide(float* dest, const float* source, int count) noexcept
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dest + i, _mm256_add_ps(_mm256_loadu_ps(dest + i), _mm256_loadu_ps(source + i)));
    for (; i < count; ++i)
        dest[i] += source[i];
}

// Every source's block into the mix: 32 values a round, all loaded before any is stored, so no load
// waits behind a store to the mix that the processor cannot yet tell apart from it (half the time of
// a vector at a time, measured on a render).
__attribute__((target("avx2"))) void AddScaledIntoWide(float* dest, const float* source, float gain,
                                                       int count) noexcept
{
    const __m256 g = _mm256_set1_ps(gain);
    int i = 0;
    for (; i + 32 <= count; i += 32)
    {
        const __m256 a = _mm256_loadu_ps(source + i), b = _mm256_loadu_ps(source + i + 8);
        const __m256 c = _mm256_loadu_ps(source + i + 16), d = _mm256_loadu_ps(source + i + 24);
        const __m256 x = _mm256_loadu_ps(dest + i), y = _mm256_loadu_ps(dest + i + 8);
        const __m256 z = _mm256_loadu_ps(dest + i + 16), w = _mm256_loadu_ps(dest + i + 24);
        _mm256_storeu_ps(dest + i, _mm256_add_ps(x, _mm256_mul_ps(a, g)));
        _mm256_storeu_ps(dest + i + 8, _mm256_add_ps(y, _mm256_mul_ps(b, g)));
        _mm256_storeu_ps(dest + i + 16, _mm256_add_ps(z, _mm256_mul_ps(c, g)));
        _mm256_storeu_ps(dest + i + 24, _mm256_add_ps(w, _mm256_mul_ps(d, g)));
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dest + i, _mm256_add_ps(_mm256_loadu_ps(dest + i),
                                                 _mm256_mul_ps(_mm256_loadu_ps(source + i), g)));
    for (; i < count; ++i)
        dest[i] += source[i] * gain;
}

// One stretch of AddSumsInto where all `count` sources cover every value: sixteen values a round in two
// independent sums, so the loads of one hide behind the adds of the other. kFromSilence: the sums
// start at 0 rather than at dest's values.
template <bool kFromSilence>
__attribute__((target("avx2"))) void SumStretchWide(float* dest, const float* const* sources, int count,
                                                    int values) noexcept
{
    const auto start = [dest](int at) __attribute__((target("avx2")))
    { return kFromSilence ? _mm256_setzero_ps() : _mm256_loadu_ps(dest + at); };
    int i = 0;
    for (; i + 32 <= values; i += 32)
    {
        __m256 a = start(i), b = start(i + 8), c = start(i + 16), d = start(i + 24);
        for (int s = 0; s < count; ++s)
        {
            const float* from = sources[s] + i;
            a = _mm256_add_ps(a, _mm256_loadu_ps(from));
            b = _mm256_add_ps(b, _mm256_loadu_ps(from + 8));
            c = _mm256_add_ps(c, _mm256_loadu_ps(from + 16));
            d = _mm256_add_ps(d, _mm256_loadu_ps(from + 24));
        }
        _mm256_storeu_ps(dest + i, a);
        _mm256_storeu_ps(dest + i + 8, b);
        _mm256_storeu_ps(dest + i + 16, c);
        _mm256_storeu_ps(dest + i + 24, d);
    }
    for (; i + 16 <= values; i += 16)
    {
        __m256 low = start(i), high = start(i + 8);
        for (int s = 0; s < count; ++s)
        {
            low = _mm256_add_ps(low, _mm256_loadu_ps(sources[s] + i));
            high = _mm256_add_ps(high, _mm256_loadu_ps(sources[s] + i + 8));
        }
        _mm256_storeu_ps(dest + i, low);
        _mm256_storeu_ps(dest + i + 8, high);
    }
    for (; i + 8 <= values; i += 8)
    {
        __m256 sum = start(i);
        for (int s = 0; s < count; ++s)
            sum = _mm256_add_ps(sum, _mm256_loadu_ps(sources[s] + i));
        _mm256_storeu_ps(dest + i, sum);
    }
    SumStretchPlain<kFromSilence>(dest, sources, count, i, values);
}

template <bool kFromSilence>
void SumStretchNarrow(float* dest, const float* const* sources, int count, int values) noexcept
{
    int i = 0;
    for (; i + 4 <= values; i += 4)
    {
        __m128 sum = kFromSilence ? _mm_setzero_ps() : _mm_loadu_ps(dest + i);
        for (int s = 0; s < count; ++s)
            sum = _mm_add_ps(sum, _mm_loadu_ps(sources[s] + i));
        _mm_storeu_ps(dest + i, sum);
    }
    SumStretchPlain<kFromSilence>(dest, sources, count, i, values);
}

void AddIntoNarrow(float* dest, const float* source, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dest + i, _mm_add_ps(_mm_loadu_ps(dest + i), _mm_loadu_ps(source + i)));
    for (; i < count; ++i)
        dest[i] += source[i];
}

void AddScaledIntoNarrow(float* dest, const float* source, float gain, int count) noexcept
{
    const __m128 g = _mm_set1_ps(gain);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dest + i, _mm_add_ps(_mm_loadu_ps(dest + i), _mm_mul_ps(_mm_loadu_ps(source + i), g)));
    for (; i < count; ++i)
        dest[i] += source[i] * gain;
}

// Four stereo frames a vector: the gains of frames f .. f + 3, each in both channels.
__attribute__((target("avx2"))) int AddGainedStereoIntoWide(float* dest, const float* source, int frames,
                                                            const float from[2], const float to[2],
                                                            bool ramp) noexcept
{
    const __m256 start =
        _mm256_setr_ps(from[0], from[1], from[0], from[1], from[0], from[1], from[0], from[1]);
    const __m256 move = _mm256_setr_ps(to[0] - from[0], to[1] - from[1], to[0] - from[0], to[1] - from[1],
                                       to[0] - from[0], to[1] - from[1], to[0] - from[0], to[1] - from[1]);
    const __m256 length = _mm256_set1_ps(static_cast<float>(frames)), four = _mm256_set1_ps(4.0f);
    __m256 at = _mm256_setr_ps(1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f);
    const __m256 one = _mm256_set1_ps(1.0f);
    int f = 0;
    for (; f + 4 <= frames; f += 4, at = _mm256_add_ps(at, four))
    {
        const __m256 t = ramp ? _mm256_div_ps(at, length) : one;
        const __m256 gain = _mm256_add_ps(start, _mm256_mul_ps(move, t));
        float* out = dest + 2 * f;
        _mm256_storeu_ps(
            out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(_mm256_loadu_ps(source + 2 * f), gain)));
    }
    return f;
}

// Eight stereo frames a round: left and right values gathered apart, then summed at their gains.
__attribute__((target("avx2"))) int AddStereoMiddleIntoWide(float* dest, const float* source, int frames,
                                                            float left, float right, float moveLeft,
                                                            float moveRight) noexcept
{
    const __m256 share = _mm256_set1_ps(1.0f / static_cast<float>(frames)), eight = _mm256_set1_ps(8.0f);
    const __m256 l = _mm256_set1_ps(left), r = _mm256_set1_ps(right);
    const __m256 ml = _mm256_set1_ps(moveLeft), mr = _mm256_set1_ps(moveRight);
    __m256 at = _mm256_setr_ps(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f);
    int f = 0;
    for (; f + 8 <= frames; f += 8, at = _mm256_add_ps(at, eight))
    {
        const __m256 a = _mm256_loadu_ps(source + 2 * f), b = _mm256_loadu_ps(source + 2 * f + 8);
        // (L0 L1 L4 L5 | L2 L3 L6 L7) put back in order, and the same of the right values.
        const __m256 lefts = _mm256_castpd_ps(
            _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 0xd8));
        const __m256 rights = _mm256_castpd_ps(
            _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), 0xd8));
        const __m256 t = _mm256_mul_ps(at, share);
        const __m256 sum = _mm256_add_ps(_mm256_mul_ps(lefts, _mm256_add_ps(l, _mm256_mul_ps(ml, t))),
                                         _mm256_mul_ps(rights, _mm256_add_ps(r, _mm256_mul_ps(mr, t))));
        _mm256_storeu_ps(dest + f, _mm256_add_ps(_mm256_loadu_ps(dest + f), sum));
    }
    return f;
}

} // namespace

void AddInto(float* dest, const float* source, int count) noexcept
{
    if (HasAvx2())
        AddIntoWide(dest, source, count);
    else
        AddIntoNarrow(dest, source, count);
}

void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept
{
    if (HasAvx2())
        AddScaledIntoWide(dest, source, gain, count);
    else
        AddScaledIntoNarrow(dest, source, gain, count);
}
#endif

void AddGainedStereoInto(float* dest, const float* source, int frames, const float from[2], const float to[2],
                         bool ramp) noexcept
{
    int f = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2()) f = AddGainedStereoIntoWide(dest, source, frames, from, to, ramp);
#endif
    for (; f < frames; ++f)
    {
        const float t = ramp ? static_cast<float>(f + 1) / static_cast<float>(frames) : 1.0f;
        const auto at = 2 * static_cast<std::size_t>(f);
        dest[at] += source[at] * (from[0] + (to[0] - from[0]) * t);
        dest[at + 1] += source[at + 1] * (from[1] + (to[1] - from[1]) * t);
    }
}

void AddStereoMiddleInto(float* dest, const float* source, int frames, float left, float right,
                         float moveLeft, float moveRight) noexcept
{
    int f = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2()) f = AddStereoMiddleIntoWide(dest, source, frames, left, right, moveLeft, moveRight);
#endif
    const float share = 1.0f / static_cast<float>(frames);
    for (; f < frames; ++f)
    {
        const float t = static_cast<float>(f + 1) * share;
        const auto at = 2 * static_cast<std::size_t>(f);
        dest[f] += source[at] * (left + moveLeft * t) + source[at + 1] * (right + moveRight * t);
    }
}

namespace
{
template <bool kFromSilence>
void SumStretch(float* dest, const float* const* sources, int count, int values) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2())
        SumStretchWide<kFromSilence>(dest, sources, count, values);
    else
        SumStretchNarrow<kFromSilence>(dest, sources, count, values);
#else
    SumStretchPlain<kFromSilence>(dest, sources, count, 0, values);
#endif
}

// Sources beyond a batch are summed after it, which keeps each value's order of adds.
constexpr int kSumBatch = 32;

// Calls sum(from, covering, covers, length) for each stretch of values that the same sources (at most
// kCapacity) cover, in order, each as far as the shortest of them reaches; answers where the last ends.
template <typename Value, int kCapacity, typename Sum>
int ForEachStretch(const Value* const* sources, const int* counts, int sourceCount, Sum&& sum) noexcept
{
    int from = 0;
    for (;;)
    {
        const Value* covering[kCapacity];
        int covers = 0;
        int to = std::numeric_limits<int>::max();
        for (int s = 0; s < sourceCount; ++s)
            if (counts[s] > from)
            {
                covering[covers++] = sources[s] + from;
                to = std::min(to, counts[s]);
            }
        if (covers == 0) return from;
        sum(from, covering, covers, to - from);
        from = to;
    }
}

// One batch of at most kSumBatch sources, stretch by stretch; from silence, the values no source
// reaches (up to `count`) become 0.
template <bool kFromSilence>
void SumBatch(float* dest, const float* const* sources, const int* counts, int sourceCount, int count) noexcept
{
    const int end = ForEachStretch<float, kSumBatch>(
        sources, counts, sourceCount, [dest](int from, const float* const* covering, int covers, int values)
        { SumStretch<kFromSilence>(dest + from, covering, covers, values); });
    if (kFromSilence && end < count)
        std::fill(dest + end, dest + count, 0.0f);
}
} // namespace

void WholesToValues(float* dest, const std::int16_t* source, std::size_t count) noexcept
{
    std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2()) i = WholesToValuesWide(dest, source, count);
#endif
    for (; i < count; ++i)
        dest[i] = static_cast<float>(source[i]) * kWholeStep;
}

namespace
{
// Each stretch of whole-number sums, as WholeStretchPlain; answers where the last ends.
template <bool kAdd>
int WholeSums(float* dest, const std::int16_t* const* sources, const int* counts, int sourceCount, float gain) noexcept
{
    return ForEachStretch<std::int16_t, kMaxWholeSources>(
        sources, counts, std::min(sourceCount, kMaxWholeSources),
        [dest, gain](int from, const std::int16_t* const* covering, int covers, int values)
        {
#if defined(__x86_64__) || defined(__i386__)
            if (HasAvx2())
            {
                WholeStretchWide<kAdd>(dest + from, covering, covers, values, gain);
                return;
            }
#endif
            WholeStretchPlain<kAdd>(dest + from, covering, covers, 0, values, gain);
        });
}
} // namespace

void WriteWholeSumsInto(float* dest, const std::int16_t* const* sources, const int* counts, int sourceCount,
                        int count) noexcept
{
    const int end = WholeSums<false>(dest, sources, counts, sourceCount, kWholeStep);
    if (end < count)
        std::fill(dest + end, dest + count, 0.0f);
}

void AddWholeSumsInto(float* dest, const std::int16_t* const* sources, const int* counts, int sourceCount,
                      float wholeGain) noexcept
{
    WholeSums<true>(dest, sources, counts, sourceCount, wholeGain);
}

void AddSumsInto(float* dest, const float* const* sources, const int* counts, int sourceCount) noexcept
{
    for (int first = 0; first < sourceCount; first += kSumBatch)
        SumBatch<false>(dest, sources + first, counts + first, std::min(kSumBatch, sourceCount - first), 0);
}

void WriteSumsInto(float* dest, const float* const* sources, const int* counts, int sourceCount,
                   int count) noexcept
{
    const int batch = std::min(kSumBatch, sourceCount);
    SumBatch<true>(dest, sources, counts, batch, count);
    if (sourceCount > batch)
        AddSumsInto(dest, sources + batch, counts + batch, sourceCount - batch);
}

#if !defined(__x86_64__) && !defined(__i386__)
void AddInto(float* dest, const float* source, int count) noexcept
{
    juce::FloatVectorOperations::add(dest, source, count);
}

void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept
{
    juce::FloatVectorOperations::addWithMultiply(dest, source, gain, count);
}
#endif
} // namespace wf
