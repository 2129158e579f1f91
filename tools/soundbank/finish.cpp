// Finishing rules shared by every clip of the bank.
#include "tools/soundbank/finish.h"

#include <algorithm>
#include <cmath>

namespace wf::bank
{
namespace
{
float FrameLevel(const Sound& s, std::size_t i)
{
    return std::max(std::abs(s.left[i]), std::abs(s.right[i]));
}

void Normalise(Sound& sound)
{
    const float peak = sound.Peak();
    if (peak > 0.0f)
        sound.Scale(static_cast<float>(kPeakTarget / peak));
}

void RemoveMean(std::vector<float>& samples)
{
    double sum = 0.0;
    for (float v : samples)
        sum += v;
    const double mean = samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
    // Take the remaining offset out under a raised-cosine window so the start and end stay at zero.
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = 1.0 - std::cos(kTwoPi * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
        samples[i] = static_cast<float>(samples[i] - mean * w);
    }
}
} // namespace

Sound Finish(Sound sound, const FinishRules& rules)
{
    // Sub-audio content (offsets, drifting envelopes) goes; the lowest bass notes stay untouched.
    Filter(sound, FilterType::High, 12.0, 0.6);
    Normalise(sound);
    if (sound.Frames() == 0)
        return sound;

    const float floor = static_cast<float>(kPeakTarget * std::pow(10.0, rules.floorDb / 20.0));
    std::size_t first = 0;
    if (rules.tightStart)
    {
        while (first < sound.Frames() && FrameLevel(sound, first) < floor * 10.0f)
            ++first;
        first = first > 24 ? first - 24 : 0; // keep half a millisecond of lead-in
    }
    std::size_t last = sound.Frames();
    while (last > first + 1 && FrameLevel(sound, last - 1) < floor)
        --last;
    std::size_t length = last - first;
    double fade = rules.fadeSeconds;
    const std::size_t silence = FramesOf(0.002); // a sliver of true silence after the fade
    const std::size_t cap = FramesOf(rules.maxSeconds) - silence;
    if (length > cap)
    {
        length = cap;
        fade = std::max(fade, std::min(0.25 * rules.maxSeconds, 0.6));
    }
    length = std::max(length, std::min(sound.Frames() - first, FramesOf(rules.minSeconds)));
    length += silence;

    Sound out;
    out.Resize(length);
    for (std::size_t i = 0; i < length && first + i < sound.Frames(); ++i)
    {
        out.left[i] = sound.left[first + i];
        out.right[i] = sound.right[first + i];
    }
    const std::size_t fadeFrames = std::min(FramesOf(fade), length - silence);
    const std::size_t fadeStart = length - silence - fadeFrames;
    for (std::size_t i = 0; i < length; ++i)
    {
        float gain = 1.0f;
        if (i < 12 && rules.tightStart)
            gain = static_cast<float>(i) / 12.0f; // a quarter-millisecond fade-in removes any start click
        if (i >= fadeStart)
        {
            const double x = i >= length - silence ? 1.0 : static_cast<double>(i - fadeStart) / static_cast<double>(fadeFrames);
            gain *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * std::min(1.0, x)));
        }
        out.left[i] *= gain;
        out.right[i] *= gain;
    }
    RemoveMean(out.left);
    RemoveMean(out.right);
    Normalise(out);
    return out;
}
} // namespace wf::bank
