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
constexpr double kFilterGlideSeconds = 0.02;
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
// Frames [from, to) of the filter on `Channels` values a frame (Channels 0: `channels` values, a
// count known only at run time; the states stay in registers when the count is known).
// The filter's step, worked out once for g and k: with p, q the integrators and x the input,
//   high = h·(x − (g + k)·p − q),  band = g·high + p,  low = g·band + q,
//   p' = 2·band − p,  q' = 2·low − q,  h = 1 ÷ (1 + g·(g + k)).
// Written as sums over x, p and q, each new state is a single multiply-add away from the last one,
// which roughly halves the time a frame waits on the one before it.
template <bool HighPass, int Channels>
void RunFrames(float* interleaved, int from, int to, int channels, float g, float k, float* s1,
               float* s2) noexcept
{
    const float h = 1.0f / (1.0f + g * (g + k));
    const float gh = g * h;
    const float keep = 1.0f - gh * (g + k); // band's share of p
    // band = gh·x + keep·p − gh·q;  low = g·gh·x + g·keep·p + (1 − g·gh)·q;  high = h·x − h(g + k)·p − h·q
    const float outX = HighPass ? h : g * gh;
    const float outP = HighPass ? -h * (g + k) : g * keep;
    const float outQ = HighPass ? -h : 1.0f - g * gh;
    const float pX = 2.0f * gh, pP = 2.0f * keep - 1.0f, pQ = -2.0f * gh;
    const float qX = 2.0f * g * gh, qP = 2.0f * g * keep, qQ = 1.0f - 2.0f * g * gh;

    constexpr int kMaxFixed = 2;
    float a[kMaxFixed] = {}, b[kMaxFixed] = {};
    if constexpr (Channels > 0)
        for (int c = 0; c < Channels; ++c)
            a[c] = s1[c], b[c] = s2[c];
    const int count = Channels > 0 ? Channels : channels;
    for (int f = from; f < to; ++f)
    {
        float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * count;
        for (int c = 0; c < count; ++c)
        {
            float& p = Channels > 0 ? a[c] : s1[c];
            float& q = Channels > 0 ? b[c] : s2[c];
            const float x = frame[c];
            frame[c] = outX * x + outP * p + outQ * q;
            const float nextP = pX * x + pP * p + pQ * q;
            q = qX * x + qP * p + qQ * q;
            p = nextP;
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
    state->glideFrames = std::max(1, static_cast<int>(kFilterGlideSeconds * state->rate));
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
