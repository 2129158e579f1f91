#include "platform/audio/effects/distortion.h"

#include "platform/juce_pch.h"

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

// Shapes `count` values at one level, a vector at a time, with two scratch runs of `count` values.
void ShapeValues(float* values, int count, float level, float* u, float* cube) noexcept
{
    using Vectors = juce::FloatVectorOperations;
    const float drive = Drive(level);
    const float blend = Blend(level);
    Vectors::copyWithMultiply(u, values, drive, count);
    Vectors::clip(u, u, -1.0f, 1.0f, count);
    Vectors::multiply(cube, u, u, count);
    Vectors::multiply(cube, u, count);
    Vectors::multiply(u, 1.0f / drive, count);
    Vectors::subtractWithMultiply(u, cube, 1.0f / (3.0f * drive), count);
    Vectors::multiply(values, 1.0f - blend, count);
    Vectors::addWithMultiply(values, u, blend, count);
}

// Sum of the squares, four running sums at a time (so the vector unit can take them).
float SumOfSquares(const float* values, std::size_t count) noexcept
{
    float sums[4] = {};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (std::size_t j = 0; j < 4; ++j)
            sums[j] += values[i + j] * values[i + j];
    for (; i < count; ++i)
        sums[0] += values[i] * values[i];
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}
} // namespace

struct Distortion::State : UnitFormat
{
    juce::SmoothedValue<float> level;
    double inLoudness = 0.0;    // smoothed mean square of the input
    double outLoudness = 0.0;   // smoothed mean square of the shaped signal
    bool measured = false;      // false until the first block with sound after a reset
    float makeUp = 1.0f;        // gain applied at the end of the last block
    std::vector<float> u, cube; // one block's worth of the shaper's working values
};

Distortion::Distortion() = default;

Distortion::~Distortion() = default;

void Distortion::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    state->level.reset(state->rate, kLevelGlideSeconds);
    const auto values = state->BlockValues();
    state->u.assign(values, 0.0f);
    state->cube.assign(values, 0.0f);
    _state = std::move(state);
    Reset();
}

void Distortion::Reset() noexcept
{
    if (!_state)
        return;
    State& s = *_state;
    s.level.setCurrentAndTargetValue(Bounded(Level(), 0.0f, 1.0f, 0.5f));
    s.inLoudness = s.outLoudness = 0.0;
    s.measured = false;
    s.makeUp = 1.0f;
}

void Distortion::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels))
        return;
    juce::ScopedNoDenormals noDenormals;
    State& s = *_state;
    s.level.setTargetValue(Bounded(Level(), 0.0f, 1.0f, s.level.getTargetValue()));
    if (!s.level.isSmoothing() && s.level.getCurrentValue() == 0.0f)
    {
        s.measured = false; // level 0 is clean: the sound passes untouched
        s.makeUp = 1.0f;
        return;
    }

    // Shape in place, measuring the loudness before and after.
    const std::size_t values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    const float inSum = SumOfSquares(interleaved, values);
    if (s.level.isSmoothing())
    {
        for (int f = 0; f < frames; ++f)
        {
            const float level = s.level.getNextValue();
            const float drive = Drive(level);
            const float blend = Blend(level);
            float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * channels;
            for (int c = 0; c < channels; ++c)
                frame[c] += blend * (Shape(frame[c], drive) - frame[c]);
        }
    }
    else
        ShapeValues(interleaved, static_cast<int>(values), s.level.getCurrentValue(), s.u.data(),
                    s.cube.data());
    const float outSum = SumOfSquares(interleaved, values);

    // Make-up gain: the shaped sound as loud as the input over the last few blocks, ramped across
    // this block from the last block's gain. Silence leaves the gain where it was.
    const double share = 1.0 - std::exp(-static_cast<double>(frames) / (kLoudnessSeconds * s.rate));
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
    const float step = (target - from) / static_cast<float>(frames);
    float gain = from;
    if (channels == 2)
        for (int f = 0; f < 2 * frames; f += 2)
        {
            gain += step;
            interleaved[f] *= gain;
            interleaved[f + 1] *= gain;
        }
    else
        for (int f = 0; f < frames; ++f)
        {
            gain += step;
            float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * channels;
            for (int c = 0; c < channels; ++c)
                frame[c] *= gain;
        }
    s.makeUp = target;
}
} // namespace wf
