#include "platform/audio/effects/resonant_filter.h"

#include "platform/juce_pch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
// A new cutoff or Q is reached over this long: evenly in octaves, so a sweep sounds even.
constexpr double kGlideSeconds = 0.02;
} // namespace

// A state-variable filter in its topology-preserving form (the form of JUCE's StateVariableTPTFilter,
// run inline over interleaved frames): its two states are the integrators of the analogue filter, so
// the cutoff and Q may move every frame without the bursts a direct-form biquad gives when its
// coefficients change under a sound.
struct ResonantFilter::State : UnitFormat
{
    std::vector<float> s1, s2; // the integrators, per channel
    // g = tan(π · cutoff ÷ rate), k = 1 ÷ Q: where the filter is, and where it glides to.
    float g = 0.0f, k = 1.0f;
    float targetCutoff = 0.0f, targetQ = 0.0f;
    float targetG = 0.0f, targetK = 1.0f;
    int glideLeft = 0; // frames
    int glideFrames = 1;

    float G(float cutoff) const { return static_cast<float>(std::tan(std::numbers::pi * cutoff / rate)); }

    template <bool HighPass> void Run(float* interleaved, int frames, int channelCount) noexcept;
};

namespace
{
// One frame of the filter on `Channels` values (Channels 0: `channels` values, a count known only
// at run time); the states stay in registers when the count is known.
template <bool HighPass, int Channels>
void RunFrames(float* interleaved, int from, int to, int channels, float g, float k, float* s1,
               float* s2) noexcept
{
    constexpr int kMaxFixed = 2;
    float a[kMaxFixed] = {}, b[kMaxFixed] = {};
    if constexpr (Channels > 0)
        for (int c = 0; c < Channels; ++c)
            a[c] = s1[c], b[c] = s2[c];
    const float h = 1.0f / (1.0f + g * (g + k));
    const float gk = g + k;
    const int count = Channels > 0 ? Channels : channels;
    for (int f = from; f < to; ++f)
    {
        float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * count;
        for (int c = 0; c < count; ++c)
        {
            float& p = Channels > 0 ? a[c] : s1[c];
            float& q = Channels > 0 ? b[c] : s2[c];
            const float high = (frame[c] - gk * p - q) * h;
            const float v1 = g * high;
            const float band = v1 + p;
            p = band + v1;
            const float v2 = g * band;
            const float low = v2 + q;
            q = low + v2;
            frame[c] = HighPass ? high : low;
        }
    }
    if constexpr (Channels > 0)
        for (int c = 0; c < Channels; ++c)
            s1[c] = a[c], s2[c] = b[c];
}
} // namespace

template <bool HighPass>
void ResonantFilter::State::Run(float* interleaved, int frames, int channelCount) noexcept
{
    const auto run = channelCount == 2   ? &RunFrames<HighPass, 2>
                     : channelCount == 1 ? &RunFrames<HighPass, 1>
                                         : &RunFrames<HighPass, 0>;
    // While gliding, g moves by a constant ratio and k by a constant step every frame.
    int f = 0;
    if (glideLeft > 0)
    {
        const float gStep = std::pow(targetG / g, 1.0f / static_cast<float>(glideLeft));
        const float kStep = (targetK - k) / static_cast<float>(glideLeft);
        const int gliding = std::min(frames, glideLeft);
        for (; f < gliding; ++f)
        {
            g *= gStep;
            k += kStep;
            run(interleaved, f, f + 1, channelCount, g, k, s1.data(), s2.data());
        }
        glideLeft -= gliding;
        if (glideLeft == 0)
        {
            g = targetG; // land exactly, whatever the rounding of the steps
            k = targetK;
        }
    }
    run(interleaved, f, frames, channelCount, g, k, s1.data(), s2.data());
    // A tail far below hearing is let go of entirely, so silence after a sound is exact silence.
    for (auto* states : {&s1, &s2})
        for (float& value : *states)
            if (std::abs(value) < 1e-20f)
                value = 0.0f;
}

ResonantFilter::ResonantFilter(Response response) : _response(response) {}

ResonantFilter::~ResonantFilter() = default;

void ResonantFilter::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    state->s1.assign(static_cast<std::size_t>(state->channels), 0.0f);
    state->s2.assign(static_cast<std::size_t>(state->channels), 0.0f);
    state->glideFrames = std::max(1, static_cast<int>(kGlideSeconds * state->rate));
    _state = std::move(state);
    Reset();
}

void ResonantFilter::Reset() noexcept
{
    if (!_state)
        return;
    State& s = *_state;
    const float highest = kHighestCutoffShare * static_cast<float>(s.rate);
    s.targetCutoff = Bounded(Cutoff(), kLowestCutoff, highest, std::min(500.0f, highest));
    s.targetQ = Bounded(Resonance(), kLowestQ, kHighestQ, 1.0f);
    s.g = s.targetG = s.G(s.targetCutoff);
    s.k = s.targetK = 1.0f / s.targetQ;
    s.glideLeft = 0;
    std::fill(s.s1.begin(), s.s1.end(), 0.0f);
    std::fill(s.s2.begin(), s.s2.end(), 0.0f);
}

void ResonantFilter::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels))
        return;
    juce::ScopedNoDenormals noDenormals;
    State& s = *_state;
    const float highest = kHighestCutoffShare * static_cast<float>(s.rate);
    const float cutoff = Bounded(Cutoff(), kLowestCutoff, highest, s.targetCutoff);
    const float q = Bounded(Resonance(), kLowestQ, kHighestQ, s.targetQ);
    if (cutoff != s.targetCutoff || q != s.targetQ)
    {
        s.targetCutoff = cutoff;
        s.targetQ = q;
        s.targetG = s.G(cutoff);
        s.targetK = 1.0f / q;
        s.glideLeft = s.glideFrames;
    }
    if (_response == Response::HighPass)
        s.Run<true>(interleaved, frames, channels);
    else
        s.Run<false>(interleaved, frames, channels);
}
} // namespace wf
