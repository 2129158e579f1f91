#include "platform/audio/effects/chorus.h"

#include "platform/audio/effects/delay_buffer.h"
#include "platform/juce_pch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
constexpr double kChorusGlideSeconds = 0.05;
constexpr float kDryMix = 0.5f;
constexpr float kWetMix = 0.5f;
} // namespace

struct Chorus::State : UnitFormat
{
    DelayBuffer line;
    juce::SmoothedValue<float> delay; // frames
    juce::SmoothedValue<float> depth;
    // The sway as a turning pointer (cos, sin): one rotation a frame, no sine to compute per value.
    double sway[2] = {1.0, 0.0};
    std::vector<float> sine, cosine, base, swing, delays; // one block's worth, by frame
    std::vector<float> ahead; // maxFrames, maxFrames − 1, … 1: how far each frame is from the block's end
};

Chorus::Chorus() = default;

Chorus::~Chorus() = default;

void Chorus::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    // The longest delay swayed by the deepest depth, a frame to interpolate with, and a block.
    state->line.Allocate(static_cast<int>(std::ceil(2.0 * kLongestDelayMs / 1000.0 * state->rate)) + 2 +
                             state->maxFrames,
                         state->channels);
    for (auto* values : {&state->sine, &state->cosine, &state->base, &state->swing, &state->delays})
        values->assign(static_cast<std::size_t>(state->maxFrames), 0.0f);
    state->ahead.resize(static_cast<std::size_t>(state->maxFrames));
    for (int f = 0; f < state->maxFrames; ++f)
        state->ahead[static_cast<std::size_t>(f)] = static_cast<float>(state->maxFrames - f);
    state->delay.reset(state->rate, kChorusGlideSeconds);
    state->depth.reset(state->rate, kChorusGlideSeconds);
    _state = std::move(state);
    Reset();
}

void Chorus::Reset() noexcept
{
    if (!_state)
        return;
    State& s = *_state;
    s.line.Clear();
    const float milliseconds = Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, 40.0f);
    s.delay.setCurrentAndTargetValue(milliseconds * static_cast<float>(s.rate / 1000.0));
    s.depth.setCurrentAndTargetValue(Bounded(Depth(), 0.0f, 1.0f, 0.03f));
    s.sway[0] = 1.0;
    s.sway[1] = 0.0;
}

void Chorus::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels))
        return;
    juce::ScopedNoDenormals noDenormals;
    State& s = *_state;
    const auto framesPerMs = static_cast<float>(s.rate / 1000.0);
    const float lastMs = s.delay.getTargetValue() / framesPerMs;
    s.delay.setTargetValue(Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, lastMs) * framesPerMs);
    s.depth.setTargetValue(Bounded(Depth(), 0.0f, 1.0f, s.depth.getTargetValue()));
    const double turn = 2.0 * std::numbers::pi * Bounded(Rate(), 0.0f, kFastestRate, 0.0f) / s.rate;
    const double turnCos = std::cos(turn);
    const double turnSin = std::sin(turn);

    // The sway and the delay of every frame first (both as frames).
    const bool gliding = s.delay.isSmoothing() || s.depth.isSmoothing();
    float* sine = s.sine.data();
    float* cosine = s.cosine.data();
    float* base = s.base.data();
    float* swing = s.swing.data();
    for (int f = 0; f < frames; ++f)
    {
        const double c0 = s.sway[0];
        s.sway[0] = c0 * turnCos - s.sway[1] * turnSin;
        s.sway[1] = s.sway[1] * turnCos + c0 * turnSin;
        sine[f] = static_cast<float>(s.sway[1]);
        cosine[f] = static_cast<float>(s.sway[0]);
        base[f] = gliding ? s.delay.getNextValue() : s.delay.getCurrentValue();
        swing[f] = base[f] * (gliding ? s.depth.getNextValue() : s.depth.getCurrentValue());
    }
    // Keep the pointer on the unit circle; rounding would otherwise grow or shrink the sway.
    const double length = std::sqrt(s.sway[0] * s.sway[0] + s.sway[1] * s.sway[1]);
    s.sway[0] /= length;
    s.sway[1] /= length;

    // The block goes into the line first; each frame then reads its copy `delay` frames before it.
    const auto width = static_cast<std::size_t>(channels);
    s.line.WriteNext(frames,
                     [&](float* to, int first, int count)
                     {
                         std::copy_n(interleaved + static_cast<std::size_t>(first) * width,
                                     static_cast<std::size_t>(count) * width, to);
                     });
    using Vectors = juce::FloatVectorOperations;
    float* delay = s.delays.data();
    for (int c = 0; c < channels; ++c)
    {
        // Channel c sways c quarter turns behind the first: sin, cos, −sin, −cos. Each frame reads
        // back its delay plus the frames of the block after it.
        Vectors::multiply(delay, swing, c % 2 == 0 ? sine : cosine, frames);
        if (c % 4 >= 2)
            Vectors::negate(delay, delay, frames);
        Vectors::add(delay, base, frames);
        Vectors::clip(delay, delay, 1.0f, static_cast<float>(s.line.Capacity() - s.maxFrames - 1), frames);
        Vectors::add(delay, s.ahead.data() + (s.maxFrames - frames), frames);
        for (int f = 0; f < frames; ++f)
        {
            float& value = interleaved[static_cast<std::size_t>(f) * width + static_cast<std::size_t>(c)];
            value = kDryMix * value + kWetMix * s.line.PastAt(delay[f], static_cast<std::size_t>(c));
        }
    }
}
} // namespace wf
