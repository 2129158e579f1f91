#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mix_tap.h"
#include "platform/audio/master_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A stereo burst: quiet, then loud enough to clip the sum, then quiet again for a second.
std::vector<float> Burst(float quiet, float loud, int rate)
{
    std::vector<float> data;
    for (int f = 0; f < 3 * rate; ++f)
    {
        const float level = (f >= rate / 2 && f < rate) ? loud : quiet;
        const float v = level * std::sin(2.0f * 3.14159265f * 110.0f * static_cast<float>(f) / rate);
        data.push_back(v);
        data.push_back(-v);
    }
    return data;
}

TEST(MasterLimiter, NeverPassesTheCeilingAndLeavesQuietPassagesExact)
{
    const int rate = 48000;
    auto data = Burst(0.3f, 2.5f, rate);
    const auto original = data;
    wf::MasterLimiter limiter;
    limiter.Prepare(rate);
    for (std::size_t at = 0; at < data.size(); at += 512)
        limiter.Process(data.data() + at, static_cast<int>(std::min<std::size_t>(256, (data.size() - at) / 2)), 2);

    float peak = 0.0f;
    for (float v : data)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, wf::MasterLimiter::kCeiling + 1e-6f);

    // Before the burst nothing changes; a second after it the gain is back to exactly 1.
    for (int f = 0; f < rate / 2; ++f)
        ASSERT_EQ(data[2 * f], original[2 * f]) << "frame " << f;
    for (int f = 5 * rate / 2; f < 3 * rate; f += 97)
        ASSERT_EQ(data[2 * f], original[2 * f]) << "frame " << f;
    // Stereo-linked: both channels get the same gain, so the image stays put.
    for (int f = rate / 2; f < rate; f += 31)
        ASSERT_FLOAT_EQ(data[2 * f], -data[2 * f + 1]);
}

TEST(MasterLimiter, MixerLimitsTheSumOfLoudSourcesOnlyWhenOn)
{
    struct Peak : wf::MixTap
    {
        float peak = 0.0f;
        void OnMix(const float* mix, int frames, int channels, std::int64_t) noexcept override
        {
            for (int i = 0; i < frames * channels; ++i)
                peak = std::max(peak, std::fabs(mix[i]));
        }
    };
    for (bool on : {false, true})
    {
        wf::AudioMixer mixer(48000.0, 2, 256);
        mixer.SetLimiterEnabled(on);
        // Three full-scale sources in phase sum to 3: far past full scale.
        auto clip = wf::AudioClip::FromValues("Loud", std::vector<float>(2 * 4800, 1.0f), 2, 48000);
        std::vector<std::unique_ptr<wf::AudioSource>> sources;
        for (int i = 0; i < 3; ++i)
        {
            sources.push_back(std::make_unique<wf::AudioSource>(mixer));
            sources.back()->SetClip(clip);
            sources.back()->SetVolume(1.0f);
            sources.back()->Play();
        }
        Peak tap;
        mixer.AddTap(&tap);
        std::vector<float> out(2 * 1024, 0.0f);
        mixer.Render(out.data(), 1024);
        mixer.RemoveTap(&tap);
        if (on)
            EXPECT_LE(tap.peak, wf::MasterLimiter::kCeiling + 1e-6f);
        else
            EXPECT_GT(tap.peak, 2.0f);
        sources.clear();
    }
}
} // namespace
