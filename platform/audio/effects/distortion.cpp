#include "platform/audio/effects/distortion.h"
#include "platform/audio/cpu_features.h"

#include "platform/audio/effects/float4.h"
#include "platform/audio/effects/no_denormals.h"
#include "platform/juce_pch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

namespace wf
{
namespace
{
constexpr double kLevelGlideSeconds = 0.02;
// The make-up gain follows the loudness of the last 50 ms or so: slow enough not to pump on a hit.
constexpr double kLoudnessSeconds = 0.05;
constexpr float kLowestMakeUp = 0.1f;
constexpr float kHighestMakeUp = 64.0f; // twice the most a full drive takes away

// The shaper at drive d: a cubic soft clip of d·x (u − u³/3, flat from |u| = 1 on), divided by d, so
// quiet passages keep their level and loud ones saturate, the harder the higher the drive.
inline float Shape(float x, float drive) noexcept
{
    const float u = std::clamp(x * drive, -1.0f, 1.0f);
    return (u - u * u * u / 3.0f) / drive;
}

// The drive rises with the square of the level; the first tenth of the travel blends in from the
// clean sound, so a small level is a small change.
float Drive(float level) noexcept
{
    return 1.0f + 30.0f * level * level;
}
float Blend(float level) noexcept
{
    return std::min(1.0f, 10.0f * level);
}

// Shapes `count` values at one level in place, a vector at a time, and adds the squares of the values
// before and after to `inSum` and `outSum` (four running sums each, one per lane).
#if defined(__x86_64__) || defined(__i386__)
// The first `count` values (a multiple of eight) of ShapeValues, eight at a time with fused
// multiply-adds; the squares' sums are added to `inSum` and `outSum`. kAllShaped: the blend is 1 (from
// a tenth of the travel up), so the clean share, which is none, is left out.
template <bool kAllShaped>
__attribute__((target("avx2,fma"))) void ShapeEightsAt(float* values, int count, float drive, float blend,
                                                       float& inSum, float& outSum) noexcept
{
    const __m256 d = _mm256_set1_ps(drive), inverse = _mm256_set1_ps(1.0f / drive);
    const __m256 third = _mm256_set1_ps(1.0f / (3.0f * drive));
    const __m256 keep = _mm256_set1_ps(1.0f - blend), mix = _mm256_set1_ps(blend);
    const __m256 one = _mm256_set1_ps(1.0f), minusOne = _mm256_set1_ps(-1.0f);
    __m256 in = _mm256_setzero_ps(), out = _mm256_setzero_ps();
    for (int i = 0; i < count; i += 8)
    {
        const __m256 x = _mm256_loadu_ps(values + i);
        const __m256 u = _mm256_max_ps(_mm256_min_ps(_mm256_mul_ps(x, d), one), minusOne);
        const __m256 shaped =
            _mm256_fnmadd_ps(_mm256_mul_ps(_mm256_mul_ps(u, u), u), third, _mm256_mul_ps(u, inverse));
        const __m256 y = kAllShaped ? shaped : _mm256_fmadd_ps(shaped, mix, _mm256_mul_ps(x, keep));
        _mm256_storeu_ps(values + i, y);
        in = _mm256_fmadd_ps(x, x, in);
        out = _mm256_fmadd_ps(y, y, out);
    }
    alignas(32) float sums[2][8];
    _mm256_store_ps(sums[0], in);
    _mm256_store_ps(sums[1], out);
    // Summed in registers and stored once: through the references, each lane's add would wait for
    // the last one's store.
    float inTotal = inSum, outTotal = outSum;
    for (int lane = 0; lane < 8; ++lane)
        inTotal += sums[0][lane], outTotal += sums[1][lane];
    inSum = inTotal;
    outSum = outTotal;
}

__attribute__((target("avx2,fma"))) void ShapeEights(float* values, int count, float drive, float blend,
                                                     float& inSum, float& outSum) noexcept
{
    if (blend == 1.0f)
        ShapeEightsAt<true>(values, count, drive, blend, inSum, outSum);
    else
        ShapeEightsAt<false>(values, count, drive, blend, inSum, outSum);
}

// Stereo frames [0, frames) (a multiple of four) of Ramp, four frames a vector.
__attribute__((target("avx2,fma"))) void RampQuads(float* interleaved, int frames, float from,
                                                   float step) noexcept
{
    const __m256 steps = _mm256_set1_ps(step), start = _mm256_set1_ps(from), four = _mm256_set1_ps(4.0f);
    __m256 at = _mm256_setr_ps(1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f);
    for (int f = 0; f < frames; f += 4, at = _mm256_add_ps(at, four))
    {
        float* values = interleaved + 2 * f;
        _mm256_storeu_ps(values, _mm256_mul_ps(_mm256_loadu_ps(values), _mm256_fmadd_ps(steps, at, start)));
    }
}

#endif

void ShapeValues(float* values, int count, float level, float& inSum, float& outSum) noexcept
{
    const float drive = Drive(level);
    const float blend = Blend(level);
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2Fma())
    {
        i = count / 8 * 8;
        ShapeEights(values, i, drive, blend, inSum, outSum);
    }
#endif
    const Float4 d = Splat4(drive), inverse = Splat4(1.0f / drive), third = Splat4(1.0f / (3.0f * drive));
    const Float4 keep = Splat4(1.0f - blend), mix = Splat4(blend), one = Splat4(1.0f);
    Float4 in{}, out{};
    for (; i + 4 <= count; i += 4)
    {
        const Float4 x = Load4(values + i);
        const Float4 u = Max4(Min4(x * d, one), -one);
        const Float4 shaped = u * inverse - u * u * u * third;
        const Float4 y = x * keep + shaped * mix;
        Store4(values + i, y);
        in += x * x;
        out += y * y;
    }
    float inRest = 0.0f, outRest = 0.0f;
    for (; i < count; ++i)
    {
        const float x = values[i];
        const float u = std::clamp(x * drive, -1.0f, 1.0f);
        const float y = x * (1.0f - blend) + (u / drive - u * u * u / (3.0f * drive)) * blend;
        values[i] = y;
        inRest += x * x;
        outRest += y * y;
    }
    in[0] += inRest;
    out[0] += outRest;
    inSum += SumOf4(in);
    outSum += SumOf4(out);
}

// Shapes `frames` frames in place, frame f at levels[f] (a glide), adding the squares of the values
// before and after to `inSum` and `outSum`; stereo frames two at a time.
void ShapeGliding(float* interleaved, int frames, int channels, const float* levels, float& inSum,
                  float& outSum) noexcept
{
    Float4 in{}, out{};
    int f = 0;
    if (channels == 2)
    {
        const Float4 one = Splat4(1.0f), ten = Splat4(10.0f), thirty = Splat4(30.0f),
                     third = Splat4(1.0f / 3.0f);
        for (; f + 2 <= frames; f += 2)
        {
            const Float4 level{levels[f], levels[f], levels[f + 1], levels[f + 1]};
            const Float4 drive = one + thirty * level * level;
            const Float4 blend = Min4(one, ten * level);
            float* at = interleaved + 2 * f;
            const Float4 x = Load4(at);
            const Float4 u = Max4(Min4(x * drive, one), -one);
            const Float4 y = x + blend * ((u - u * u * u * third) / drive - x);
            Store4(at, y);
            in += x * x;
            out += y * y;
        }
    }
    float inRest = 0.0f, outRest = 0.0f;
    for (; f < frames; ++f)
    {
        const float drive = Drive(levels[f]);
        const float blend = Blend(levels[f]);
        float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < channels; ++c)
        {
            const float x = frame[c];
            frame[c] += blend * (Shape(x, drive) - x);
            inRest += x * x;
            outRest += frame[c] * frame[c];
        }
    }
    in[0] += inRest;
    out[0] += outRest;
    inSum += SumOf4(in);
    outSum += SumOf4(out);
}

// Multiplies frame f of `frames` (each `channels` values) by from + step · (f + 1).
void Ramp(float* interleaved, int frames, int channels, float from, float step) noexcept
{
    if (step == 0.0f)
    {
        const int count = frames * channels;
        const Float4 g = Splat4(from);
        int i = 0;
        for (; i + 4 <= count; i += 4)
            Store4(interleaved + i, Load4(interleaved + i) * g);
        for (; i < count; ++i)
            interleaved[i] *= from;
        return;
    }
    if (channels == 2)
    {
        int f = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (HasAvx2Fma())
        {
            f = frames / 4 * 4;
            RampQuads(interleaved, f, from, step);
        }
#endif
        // Two frames a vector: gains for frames f and f + 1, each in both channels.
        const Float4 steps = Splat4(step);
        Float4 at = Float4{1.0f, 1.0f, 2.0f, 2.0f} + Splat4(static_cast<float>(f));
        const Float4 two = Splat4(2.0f), start = Splat4(from);
        for (; f + 2 <= frames; f += 2, at += two)
            Store4(interleaved + 2 * f, Load4(interleaved + 2 * f) * (start + steps * at));
        for (; f < frames; ++f)
        {
            const float gain = from + step * static_cast<float>(f + 1);
            interleaved[2 * f] *= gain;
            interleaved[2 * f + 1] *= gain;
        }
        return;
    }
    for (int f = 0; f < frames; ++f)
    {
        const float gain = from + step * static_cast<float>(f + 1);
        float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] *= gain;
    }
}
} // namespace

struct Distortion::State : UnitFormat
{
    juce::SmoothedValue<float> level;
    double inLoudness = 0.0;   // smoothed mean square of the input
    double outLoudness = 0.0;  // smoothed mean square of the shaped signal
    bool measured = false;     // false until the first block with sound after a reset
    float makeUp = 1.0f;       // gain applied at the end of the last block
    std::vector<float> levels; // one block's worth: the level of each frame while it glides
    int shareFrames = 0;       // the block size `share` was worked out for
    double share = 0.0;        // how far a block of that size moves the loudness measures
};

Distortion::Distortion() = default;

Distortion::~Distortion() = default;

void Distortion::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    state->level.reset(state->rate, kLevelGlideSeconds);
    state->levels.assign(static_cast<std::size_t>(state->maxFrames), 0.0f);
    _state = std::move(state);
    Reset();
}

void Distortion::Reset() noexcept
{
    if (!_state) return;
    State& s = *_state;
    s.level.setCurrentAndTargetValue(Bounded(Level(), 0.0f, 1.0f, 0.5f));
    s.inLoudness = s.outLoudness = 0.0;
    s.measured = false;
    s.makeUp = 1.0f;
}

bool Distortion::Rings() const noexcept
{
    if (!_state) return false;
    const State& s = *_state;
    constexpr double kFloor = 1e-16; // mean square: 1e-8 as a level
    return s.level.isSmoothing() ||
           Bounded(Level(), 0.0f, 1.0f, s.level.getTargetValue()) != s.level.getTargetValue() ||
           (s.measured && (s.inLoudness > kFloor || s.outLoudness > kFloor));
}

void Distortion::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels)) return;
    const NoDenormals noDenormals;
    State& s = *_state;
    s.level.setTargetValue(Bounded(Level(), 0.0f, 1.0f, s.level.getTargetValue()));
    if (!s.level.isSmoothing() && s.level.getCurrentValue() == 0.0f)
    {
        s.measured = false; // level 0 is clean: the sound passes untouched
        s.makeUp = 1.0f;
        return;
    }

    // Shape in place, measuring the loudness before and after.
    const int values = frames * channels;
    float inSum = 0.0f, outSum = 0.0f;
    if (s.level.isSmoothing())
    {
        float* levels = s.levels.data();
        for (int f = 0; f < frames; ++f)
            levels[f] = s.level.getNextValue();
        ShapeGliding(interleaved, frames, channels, levels, inSum, outSum);
    }
    else
        ShapeValues(interleaved, values, s.level.getCurrentValue(), inSum, outSum);

    // Make-up gain: the shaped sound as loud as the input over the last few blocks, ramped across
    // this block from the last block's gain. Silence leaves the gain where it was.
    if (frames != s.shareFrames)
    {
        s.share = 1.0 - std::exp(-static_cast<double>(frames) / (kLoudnessSeconds * s.rate));
        s.shareFrames = frames;
    }
    const double share = s.share;
    const bool first = !s.measured;
    if (first)
    {
        s.inLoudness = inSum / static_cast<double>(values);
        s.outLoudness = outSum / static_cast<double>(values);
        s.measured = outSum > 0.0f;
    }
    else
    {
        s.inLoudness += (inSum / static_cast<double>(values) - s.inLoudness) * share;
        s.outLoudness += (outSum / static_cast<double>(values) - s.outLoudness) * share;
    }
    float target = s.makeUp;
    if (s.outLoudness > 1e-20)
        target = std::clamp(static_cast<float>(std::sqrt(s.inLoudness / s.outLoudness)), kLowestMakeUp,
                            kHighestMakeUp);
    const float from = first ? target : s.makeUp; // the first sound after a reset starts at its gain
    if (outSum > 0.0f)                            // silence stays silence at any gain
        Ramp(interleaved, frames, channels, from, (target - from) / static_cast<float>(frames));
    s.makeUp = target;
}
} // namespace wf
