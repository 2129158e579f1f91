#include "platform/audio/master_limiter.h"
#include "platform/audio/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// How the gain is found. The mix is cut into points of kPointFrames frames; each point's peak gives
// the reduction it needs (1 less the ceiling over the peak, at least 0). A point's hold is the
// largest need of the _lookPoints points from the one before it on, released slowly where the holds
// fall; the gain at a point's first frame is 1 less the average of the last _lookPoints - 1 of them,
// and between points the gain moves in a straight line. Every term of that average has held the
// needs of both points a straight stretch joins, so the line is never above what either needs, and
// the glide down begins a look-ahead before a loud point. A point's gain is known once the
// _lookPoints - 1 points after it are measured, whatever the block boundaries: hence a look-ahead of
// _lookPoints points less one frame.

namespace wf
{
namespace
{
constexpr double kLookAheadSeconds = 0.0015;
// Recover with a time constant of about 80 ms: fast enough not to pump on a beat, slow enough that
// the gain does not follow single waveform cycles (which would distort basses).
constexpr double kReleaseSeconds = 0.08;
// Close enough to unity to stop recovering: the last step is far below hearing, and a mix past a
// loud passage comes out bit-exact again.
constexpr double kRecovered = 1e-5;
// A hair under the ceiling (-0.0001 dB), so float rounding of the glide can never carry a value past it.
constexpr double kTarget = static_cast<double>(MasterLimiter::kCeiling) * (1.0 - 1e-5);

inline float Finite(float value) noexcept
{
    return std::isfinite(value) ? value : 0.0f;
}

// The loops over values, one at a time here, and wider below where the processor has AVX2: the same
// arithmetic in the same order, so the output does not depend on the machine. The wide ones end with
// the plain ones, inlined so that they use the wide unit's encoding too (switching between the two
// encodings mid-stream is slow on some processors).

// Copies the values, a non-finite one as 0; returns the largest magnitude copied.
[[gnu::always_inline]] inline float CopyFinitePlain(float* dest, const float* source, int count) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        dest[i] = Finite(source[i]);
        peak = std::max(peak, std::fabs(dest[i]));
    }
    return peak;
}

// Per group of groupValues values, the largest magnitude.
[[gnu::always_inline]] inline void PeaksPlain(const float* source, int groups, int groupValues,
                                              float* peaks) noexcept
{
    for (int g = 0; g < groups; ++g, source += groupValues)
    {
        float peak = 0.0f;
        for (int i = 0; i < groupValues; ++i)
            peak = std::max(peak, std::fabs(source[i]));
        peaks[g] = peak;
    }
}

// Each value times its gain, start + rise × its ramp value.
[[gnu::always_inline]] inline void RampMultiplyPlain(float* dest, const float* source, const float* ramp,
                                                     int count, float start, float rise) noexcept
{
    for (int i = 0; i < count; ++i)
        dest[i] = source[i] * (start + rise * ramp[i]);
}

// holds[i] = the largest of window[i .. i + look - 1], for i in [0, count).
[[gnu::always_inline]] inline void WindowMaximaPlain(const double* window, int count, int look,
                                                     double* holds) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        double largest = window[i];
        for (int k = 1; k < look; ++k)
            largest = std::max(largest, window[i + k]);
        holds[i] = largest;
    }
}

using RampKernel = void (*)(float*, const float*, const float*, int, float, float) noexcept;

// `count` values that begin `offset` values into a point of `pointValues`, each point p with its own
// gain line starts[p] + rises[p] × ramp.
template <RampKernel Ramp>
[[gnu::always_inline]] inline void GlideWith(float* dest, const float* source, int count, int offset,
                                             int pointValues, const float* ramp, const float* starts,
                                             const float* rises) noexcept
{
    for (int i = 0, p = 0; i < count; ++p, offset = 0)
    {
        const int n = std::min(pointValues - offset, count - i);
        Ramp(dest + i, source + i, ramp + offset, n, starts[p], rises[p]);
        i += n;
    }
}

void GlideMultiplyPlain(float* dest, const float* source, int count, int offset, int pointValues,
                        const float* ramp, const float* starts, const float* rises) noexcept
{
    GlideWith<RampMultiplyPlain>(dest, source, count, offset, pointValues, ramp, starts, rises);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) __m256 Magnitudes(__m256 values) noexcept
{
    return _mm256_and_ps(values, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
}

__attribute__((target("avx2"))) float Largest(__m256 values) noexcept
{
    __m128 half = _mm_max_ps(_mm256_castps256_ps128(values), _mm256_extractf128_ps(values, 1));
    half = _mm_max_ps(half, _mm_movehl_ps(half, half));
    half = _mm_max_ps(half, _mm_shuffle_ps(half, half, 1));
    return _mm_cvtss_f32(half);
}

__attribute__((target("avx2"))) float CopyFiniteWide(float* dest, const float* source, int count) noexcept
{
    const __m256 largest = _mm256_set1_ps(std::numeric_limits<float>::max());
    __m256 peak = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 values = _mm256_loadu_ps(source + i);
        const __m256 magnitudes = Magnitudes(values);
        // False for NaN (unordered) and for infinities: those lanes become 0.
        const __m256 finite = _mm256_cmp_ps(magnitudes, largest, _CMP_LE_OQ);
        _mm256_storeu_ps(dest + i, _mm256_and_ps(values, finite));
        peak = _mm256_max_ps(peak, _mm256_and_ps(magnitudes, finite));
    }
    return std::max(Largest(peak), CopyFinitePlain(dest + i, source + i, count - i));
}

// groupValues is a multiple of 8 (a point of any channel count).
__attribute__((target("avx2"))) void PeaksWide(const float* source, int groups, int groupValues,
                                               float* peaks) noexcept
{
    for (int g = 0; g < groups; ++g, source += groupValues)
    {
        __m256 peak = _mm256_setzero_ps();
        for (int i = 0; i < groupValues; i += 8)
            peak = _mm256_max_ps(peak, Magnitudes(_mm256_loadu_ps(source + i)));
        peaks[g] = Largest(peak);
    }
}

// Four holds a round. (The needs are never NaN, so the vector maximum is std::max's.)
__attribute__((target("avx2"))) void WindowMaximaWide(const double* window, int count, int look,
                                                      double* holds) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        __m256d largest = _mm256_loadu_pd(window + i);
        for (int k = 1; k < look; ++k)
            largest = _mm256_max_pd(largest, _mm256_loadu_pd(window + i + k));
        _mm256_storeu_pd(holds + i, largest);
    }
    WindowMaximaPlain(window + i, count - i, look, holds + i);
}

__attribute__((target("avx2"))) void RampMultiplyWide(float* dest, const float* source, const float* ramp,
                                                      int count, float start, float rise) noexcept
{
    const __m256 s = _mm256_set1_ps(start);
    const __m256 r = _mm256_set1_ps(rise);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 gain = _mm256_add_ps(s, _mm256_mul_ps(r, _mm256_loadu_ps(ramp + i)));
        _mm256_storeu_ps(dest + i, _mm256_mul_ps(_mm256_loadu_ps(source + i), gain));
    }
    RampMultiplyPlain(dest + i, source + i, ramp + i, count - i, start, rise);
}

__attribute__((target("avx2"))) void GlideMultiplyWide(float* dest, const float* source, int count,
                                                       int offset, int pointValues, const float* ramp,
                                                       const float* starts, const float* rises) noexcept
{
    GlideWith<RampMultiplyWide>(dest, source, count, offset, pointValues, ramp, starts, rises);
}


float CopyFinite(float* dest, const float* source, int count) noexcept
{
    return HasAvx2() ? CopyFiniteWide(dest, source, count) : CopyFinitePlain(dest, source, count);
}

void WindowMaxima(const double* window, int count, int look, double* holds) noexcept
{
    if (HasAvx2())
        WindowMaximaWide(window, count, look, holds);
    else
        WindowMaximaPlain(window, count, look, holds);
}

void Peaks(const float* source, int groups, int groupValues, float* peaks) noexcept
{
    if (HasAvx2())
        PeaksWide(source, groups, groupValues, peaks);
    else
        PeaksPlain(source, groups, groupValues, peaks);
}

void GlideMultiply(float* dest, const float* source, int count, int offset, int pointValues,
                   const float* ramp, const float* starts, const float* rises) noexcept
{
    (HasAvx2() ? GlideMultiplyWide : GlideMultiplyPlain)(dest, source, count, offset, pointValues, ramp,
                                                        starts, rises);
}
#else
float CopyFinite(float* dest, const float* source, int count) noexcept
{
    return CopyFinitePlain(dest, source, count);
}

void Peaks(const float* source, int groups, int groupValues, float* peaks) noexcept
{
    PeaksPlain(source, groups, groupValues, peaks);
}

void WindowMaxima(const double* window, int count, int look, double* holds) noexcept
{
    WindowMaximaPlain(window, count, look, holds);
}

constexpr auto GlideMultiply = GlideMultiplyPlain;
#endif
} // namespace

MasterLimiter::MasterLimiter()
{
    Prepare(48000.0);
}

void MasterLimiter::Prepare(double sampleRate)
{
    const double rate = sampleRate > 0.0 ? std::clamp(sampleRate, 8000.0, 384000.0) : 48000.0;
    _lookPoints =
        std::clamp(static_cast<int>(std::lround(kLookAheadSeconds * rate / kPointFrames)), 3, kMaxLookPoints);
    _latency = _lookPoints * kPointFrames - 1;
    _decay = std::exp(-kPointFrames / (kReleaseSeconds * rate));
    _glideShare = 1.0 / (_lookPoints - 1);
    _delay.assign(static_cast<std::size_t>(_latency + 2 * kChunkFrames) * kMaxChannels, 0.0f);
    Reset();
}

void MasterLimiter::Reset() noexcept
{
    // The look-ahead starts full of silence, which is what comes out first.
    std::fill(_delay.begin(), _delay.end(), 0.0f);
    _bufferStart = 0;
    _emitted = 0;
    _written = _latency;
    _peaked = 0;
    _unmeasured = 0.0f;
    // The points before the start need nothing.
    _needs.fill(0.0);
    _lastNeed = -static_cast<std::int64_t>(kHoldCapacity);
    _reductions.fill(0.0);
    _reductionAt = _reductionsAbove = 0;
    _reductionSum = _release = 0.0;
    _points.fill(1.0);
    _lastBelow = -1;
    _lastGain = 1.0f;
    for (int i = 0; i < kPointFrames * _channels; ++i)
        _ramp[static_cast<std::size_t>(i)] = static_cast<float>(i / _channels) / kPointFrames;
}

void MasterLimiter::Process(float* data, int frames, int channels) noexcept
{
    if (data == nullptr || frames <= 0 || channels < 1) return;
    if (channels > kMaxChannels)
    {
        for (long i = 0; i < static_cast<long>(frames) * channels; ++i)
            data[i] = std::clamp(Finite(data[i]), -kCeiling, kCeiling);
        return;
    }
    if (channels != _channels)
    {
        _channels = channels;
        Reset();
    }
    for (int done = 0; done < frames;)
    {
        const int n = std::min(kChunkFrames, frames - done);
        ProcessChunk(data + static_cast<long>(done) * channels, n);
        done += n;
    }
}

float* MasterLimiter::Frame(std::int64_t frame) noexcept
{
    return _delay.data() + (frame - _bufferStart) * _channels;
}

void MasterLimiter::ProcessChunk(float* data, int frames) noexcept
{
    // Keep only what has still to come out when the chunk would not fit behind it.
    const std::int64_t capacity = _latency + 2 * kChunkFrames;
    if (_written - _bufferStart + frames > capacity)
    {
        std::memmove(_delay.data(), Frame(_emitted),
                     sizeof(float) * static_cast<std::size_t>((_written - _emitted) * _channels));
        _bufferStart = _emitted;
    }
    _unmeasured = std::max(_unmeasured, CopyFinite(Frame(_written), data, frames * _channels));
    _written += frames;

    const std::int64_t complete = _written / kPointFrames;
    if (_unmeasured <= kCeiling && _lastNeed <= _peaked - 1 - _lookPoints && _reductionsAbove == 0)
    {
        // Nothing loud ahead and nothing to recover from: every new point needs nothing and its gain
        // is 1. (The hold and the reductions are all 0 already, so which of them is the oldest does
        // not matter.)
        for (; _peaked < complete; ++_peaked)
        {
            _needs[static_cast<std::size_t>(_peaked & (kHoldCapacity - 1))] = 0.0;
            if (const std::int64_t point = _peaked - (_lookPoints - 2); point >= 0)
                _points[static_cast<std::size_t>(point & (kPointCapacity - 1))] = 1.0;
        }
    }
    else
    {
        std::array<float, kPointCapacity> peaks;
        while (_peaked < complete)
        {
            const int count = static_cast<int>(std::min<std::int64_t>(complete - _peaked, kPointCapacity));
            Peaks(Frame(_peaked * kPointFrames), count, kPointFrames * _channels, peaks.data());
            AddPeaks(peaks.data(), count);
        }
        const auto rest = static_cast<int>((_written - complete * kPointFrames) * _channels);
        PeaksPlain(Frame(complete * kPointFrames), 1, rest, &_unmeasured);
    }
    Emit(data, frames);
}

void MasterLimiter::AddPeaks(const float* peaks, int count) noexcept
{
    // The needs of the _lookPoints - 1 points before these, then of these: each point's hold is the
    // largest of the _lookPoints needs up to it, found for all of them at once (without a branch on
    // the needs, which change from point to point on a loud mix).
    const int look = _lookPoints, glide = _lookPoints - 1;
    std::array<double, kMaxLookPoints - 1 + kPointCapacity> window;
    for (int i = 0; i < look - 1; ++i)
        window[static_cast<std::size_t>(i)] =
            _needs[static_cast<std::size_t>((_peaked - (look - 1) + i) & (kHoldCapacity - 1))];
    double* needs = window.data() + (look - 1);
    for (int i = 0; i < count; ++i)
    {
        needs[i] = peaks[i] > kCeiling ? 1.0 - kTarget / static_cast<double>(peaks[i]) : 0.0;
        _needs[static_cast<std::size_t>((_peaked + i) & (kHoldCapacity - 1))] = needs[i];
        if (needs[i] > 0.0) _lastNeed = _peaked + i;
    }
    std::array<double, kPointCapacity> holds;
    WindowMaxima(window.data(), count, look, holds.data());

    // Kept in locals through the loop (each point's result feeds the next, and the stores into the
    // arrays would otherwise make the compiler read every field again).
    double release = _release, sum = _reductionSum;
    int at = _reductionAt, above = _reductionsAbove;
    std::int64_t lastBelow = _lastBelow;
    const double decay = _decay, share = _glideShare;
    for (int i = 0; i < count; ++i)
    {
        const std::int64_t measured = _peaked + i;
        // Rises at once to the hold, falls back slowly from it.
        release *= decay;
        if (release < kRecovered) release = 0.0;
        release = std::max(release, holds[static_cast<std::size_t>(i)]);

        // The glide: 1 less the average of the last reductions, exactly 1 when they are all 0 (which
        // also clears what rounding the running sum has gathered).
        double& oldest = _reductions[static_cast<std::size_t>(at)];
        above += (release > 0.0 ? 1 : 0) - (oldest > 0.0 ? 1 : 0);
        sum += release - oldest;
        oldest = release;
        at = at + 1 == glide ? 0 : at + 1;
        double gain = 1.0;
        if (above > 0)
            gain = std::min(1.0, 1.0 - sum * share);
        else
            sum = 0.0;

        // This is the gain of the point whose hold has just been completed.
        const std::int64_t point = measured - (look - 2);
        if (point >= 0) _points[static_cast<std::size_t>(point & (kPointCapacity - 1))] = gain;
        if (gain < 1.0) lastBelow = point;
    }
    _release = release;
    _reductionSum = sum;
    _reductionAt = at;
    _reductionsAbove = above;
    _lastBelow = lastBelow;
    _peaked += count;
}

void MasterLimiter::Emit(float* out, int frames) noexcept
{
    const int channels = _channels;
    const std::int64_t end = _emitted + frames;
    for (std::int64_t f = _emitted; f < end;)
    {
        const std::int64_t point = f / kPointFrames;
        const auto unity = [&](std::int64_t p)
        { return p > _lastBelow || (Point(p) == 1.0 && Point(p + 1) == 1.0); };
        std::int64_t stop = std::min((point + 1) * kPointFrames, end);
        if (unity(point))
        {
            // Untouched: the values come out exactly as they went in, in one copy for the whole run.
            if (point > _lastBelow) stop = end;
            while (stop < end && unity(stop / kPointFrames))
                stop = std::min(stop + kPointFrames, end);
            std::memcpy(out, Frame(f), sizeof(float) * static_cast<std::size_t>((stop - f) * channels));
            _lastGain = 1.0f;
        }
        else
        {
            // Each point's straight line, for the run of points up to the next untouched one.
            std::array<float, kPointCapacity> starts, rises;
            std::size_t p = 0;
            for (;; ++p)
            {
                const double start = Point(point + static_cast<std::int64_t>(p));
                starts[p] = static_cast<float>(start);
                rises[p] = static_cast<float>(Point(point + static_cast<std::int64_t>(p) + 1) - start);
                if (stop == end || unity(stop / kPointFrames)) break;
                stop = std::min(stop + kPointFrames, end);
            }
            GlideMultiply(out, Frame(f), static_cast<int>((stop - f) * channels),
                          static_cast<int>((f - point * kPointFrames) * channels), kPointFrames * channels,
                          _ramp.data(), starts.data(), rises.data());
            const auto last = static_cast<std::size_t>(((stop - 1) % kPointFrames) * channels);
            _lastGain = starts[p] + rises[p] * _ramp[last];
        }
        out += (stop - f) * channels;
        f = stop;
    }
    _emitted = end;
}
} // namespace wf
