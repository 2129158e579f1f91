#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/master_limiter.h"
#include "platform/audio/mix_tap.h"
#include "support/case_name.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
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
        limiter.Process(data.data() + at,
                        static_cast<int>(std::min<std::size_t>(256, (data.size() - at) / 2)), 2);

    float peak = 0.0f;
    for (float v : data)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, wf::MasterLimiter::kCeiling + 1e-6f);

    // The mix comes out a look-ahead late. Until the look-ahead reaches the burst nothing changes; a
    // second after it the gain is back to exactly 1.
    const int late = limiter.LatencyFrames();
    for (int f = 0; f < rate / 2 - late; ++f)
        ASSERT_EQ(data[2 * (f + late)], original[2 * f]) << "frame " << f;
    for (int f = 5 * rate / 2; f < 3 * rate - late; f += 97)
        ASSERT_EQ(data[2 * (f + late)], original[2 * f]) << "frame " << f;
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

using wf::MasterLimiter;
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Runs interleaved values through a limiter in blocks of `blockFrames`; returns what came out.
std::vector<float> Stream(MasterLimiter& limiter, std::vector<float> values, int channels, int blockFrames)
{
    const int frames = static_cast<int>(values.size()) / channels;
    for (int at = 0; at < frames; at += blockFrames)
        limiter.Process(values.data() + static_cast<std::size_t>(at) * channels,
                        std::min(blockFrames, frames - at), channels);
    return values;
}

// What a limiter at 48 kHz makes of the values, the look-ahead taken off: each output frame stands at
// the index of the input frame it answers.
std::vector<float> Limited(std::vector<float> values, int channels, int blockFrames = 256)
{
    MasterLimiter limiter;
    limiter.Prepare(kRate);
    const auto late = static_cast<std::size_t>(limiter.LatencyFrames() * channels);
    values.resize(values.size() + late, 0.0f);
    auto out = Stream(limiter, std::move(values), channels, blockFrames);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(late));
    return out;
}

// Interleaved frames of `channels`, each value value(frame, channel).
template <typename Value> std::vector<float> Signal(int frames, int channels, Value value)
{
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            values[static_cast<std::size_t>(f * channels + c)] = value(f, c);
    return values;
}

double Seconds(int frame)
{
    return static_cast<double>(frame) / kRate;
}

// Four kicks a beat apart at +12 dB: a sine falling from 150 Hz to 45 Hz as it decays.
std::vector<float> Kicks()
{
    std::vector<float> values;
    double phase = 0.0;
    for (int f = 0; f < kRate; ++f)
    {
        const double t = Seconds(f % (kRate / 4));
        phase = t == 0.0 ? 0.0 : phase + 2.0 * kPi * (45.0 + 105.0 * std::exp(-t / 0.04)) / kRate;
        const auto v = static_cast<float>(4.0 * std::exp(-t / 0.15) * std::sin(phase));
        values.insert(values.end(), {v, v});
    }
    return values;
}

std::vector<float> FullScaleSquare()
{
    return Signal(kRate / 2, 2, [](int f, int) { return (f / 240) % 2 == 0 ? 1.0f : -1.0f; });
}

std::vector<float> BassAtPlus12dB()
{
    return Signal(kRate / 2, 2,
                  [](int f, int)
                  { return static_cast<float>(4.0 * std::sin(2.0 * kPi * 55.0 * Seconds(f))); });
}

std::vector<float> NoiseAtPlus6dB()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-2.0f, 2.0f);
    return Signal(kRate / 2, 2, [&](int, int) { return noise(random); });
}

// A quiet tone with one sample at +18 dB in the left channel.
std::vector<float> SpikeOnAQuietTone()
{
    return Signal(kRate / 2, 2,
                  [](int f, int c) {
                      return f == 12001 && c == 0
                                 ? 8.0f
                                 : static_cast<float>(0.3 * std::sin(2.0 * kPi * 220.0 * Seconds(f)));
                  });
}

struct LoudCase
{
    const char* name;
    std::vector<float> (*make)();
};

void PrintTo(const LoudCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoudMix : public testing::TestWithParam<LoudCase>
{
};

// In blocks of every size, down to single frames: the gain of each stretch is known before it leaves.
TEST_P(LoudMix, NeverPassesTheCeilingYetReachesIt)
{
    const auto in = GetParam().make();
    for (int blockFrames : {1, 7, 100, 256, 4096})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << blockFrames);
        const auto out = Limited(in, 2, blockFrames);
        float peak = 0.0f;
        for (float v : out)
        {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, MasterLimiter::kCeiling);
        // Shaped to just the level it needs, not ducked far below it.
        EXPECT_GE(peak, 0.99f * MasterLimiter::kCeiling);
    }
}

// Three values in a row near the ceiling that are equal to within rounding while the values that went
// in were not: a top the limiter flattened.
int FlattenedTops(const std::vector<float>& in, const std::vector<float>& out, int channels)
{
    int tops = 0;
    const auto spread = [](float a, float b, float c) { return std::max({a, b, c}) - std::min({a, b, c}); };
    for (std::size_t i = static_cast<std::size_t>(channels);
         i + static_cast<std::size_t>(channels) < out.size(); ++i)
    {
        const float y0 = out[i - static_cast<std::size_t>(channels)], y1 = out[i],
                    y2 = out[i + static_cast<std::size_t>(channels)];
        const bool nearCeiling =
            std::min({std::fabs(y0), std::fabs(y1), std::fabs(y2)}) >= 0.99f * MasterLimiter::kCeiling;
        if (nearCeiling && spread(y0, y1, y2) <= 1e-6f &&
            spread(in[i - static_cast<std::size_t>(channels)], in[i],
                   in[i + static_cast<std::size_t>(channels)]) > 1e-4f)
            ++tops;
    }
    return tops;
}

// The same mix limited in blocks of any size comes out to the bit the same: a render limits its mix
// in the writer's chunks rather than in the mixer's blocks.
TEST_P(LoudMix, ComesOutTheSameInBlocksOfAnySize)
{
    const auto in = GetParam().make();
    const auto reference = Limited(in, 2, 800);
    for (int blockFrames : {1, 7, 256, 1024, 65536})
    {
        const auto out = Limited(in, 2, blockFrames);
        ASSERT_EQ(std::memcmp(out.data(), reference.data(), out.size() * sizeof(float)), 0)
            << "blocks of " << blockFrames;
    }
}

TEST_P(LoudMix, IsShapedNotFlattened)
{
    const auto in = GetParam().make();
    EXPECT_EQ(FlattenedTops(in, Limited(in, 2), 2), 0);
}

// A third channel of constant level shows the gain itself, since one gain serves every channel.
TEST_P(LoudMix, GainGlidesDownOverTheLookAheadWithoutSteps)
{
    const auto stereo = GetParam().make();
    const int frames = static_cast<int>(stereo.size() / 2);
    const auto in =
        Signal(frames, 3,
               [&](int f, int c) { return c == 2 ? 0.25f : stereo[static_cast<std::size_t>(2 * f + c)]; });
    const auto out = Limited(in, 3);
    std::vector<double> gain(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f)
        gain[static_cast<std::size_t>(f)] = out[static_cast<std::size_t>(3 * f + 2)] / 0.25;
    const double lowest = *std::min_element(gain.begin(), gain.end());
    EXPECT_LT(lowest, 0.999);
    double step = 0.0;
    for (std::size_t f = 1; f < gain.size(); ++f)
        step = std::max(step, std::fabs(gain[f] - gain[f - 1]));
    // Any dip takes at least half the look-ahead to reach its depth.
    EXPECT_LE(step, (1.0 - lowest) / (0.5 * MasterLimiter().LatencyFrames()));
    for (std::size_t i = 0; i < out.size(); i += 3)
        ASSERT_LE(std::max(std::fabs(out[i]), std::fabs(out[i + 1])), MasterLimiter::kCeiling);
}

INSTANTIATE_TEST_SUITE_P(Signals, LoudMix,
                         testing::Values(LoudCase{"kicks 12 dB over full scale", Kicks},
                                         LoudCase{"full-scale square", FullScaleSquare},
                                         LoudCase{"bass 12 dB over full scale", BassAtPlus12dB},
                                         LoudCase{"white noise 6 dB over full scale", NoiseAtPlus6dB},
                                         LoudCase{"one-sample spike", SpikeOnAQuietTone}),
                         [](const auto& info) { return wf::test::CaseName(info.param.name); });

struct Layout
{
    int channels;
    int blockFrames;
};

class QuietMix : public testing::TestWithParam<Layout>
{
};

// Noise up to exactly the ceiling, with a negative zero and a denormal: every bit comes through.
TEST_P(QuietMix, ComesOutBitExactAfterTheLookAhead)
{
    const auto [channels, blockFrames] = GetParam();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-MasterLimiter::kCeiling, MasterLimiter::kCeiling);
    const auto in = Signal(kRate / 4, channels,
                           [&](int f, int c)
                           {
                               if (f % 997 == 0)
                                   return c % 2 == 0 ? MasterLimiter::kCeiling : -MasterLimiter::kCeiling;
                               if (f == 501) return c == 0 ? -0.0f : 1e-40f;
                               return noise(random);
                           });
    MasterLimiter limiter;
    limiter.Prepare(kRate);
    const auto out = Stream(limiter, in, channels, blockFrames);
    const auto late = static_cast<std::size_t>(limiter.LatencyFrames() * channels);
    for (std::size_t i = 0; i < late; ++i)
        ASSERT_EQ(out[i], 0.0f) << "value " << i;
    EXPECT_EQ(std::memcmp(out.data() + late, in.data(), sizeof(float) * (in.size() - late)), 0);
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts;
    for (int channels : {1, 2, 3, 8})
        for (int blockFrames : {1, 7, 64, 256, 1000, 4096})
            layouts.push_back({channels, blockFrames});
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(ChannelsAndBlocks, QuietMix, testing::ValuesIn(Layouts()),
                         [](const auto& info)
                         {
                             return std::to_string(info.param.channels) + "_channels_blocks_of_" +
                                    std::to_string(info.param.blockFrames);
                         });

class LookAhead : public testing::TestWithParam<double>
{
};

// A quiet click and, later, a loud burst both come out exactly LatencyFrames() late, at every rate and
// in blocks that do not line up with anything.
TEST_P(LookAhead, DelaysQuietAndLoudAlikeByLatencyFrames)
{
    const double rate = GetParam();
    MasterLimiter limiter;
    limiter.Prepare(rate);
    const int late = limiter.LatencyFrames();
    EXPECT_GE(late, rate * 0.001);
    EXPECT_LE(late, rate * 0.002);
    const int click = 300, burst = 300 + 4 * late;
    const auto in =
        Signal(burst + 2000, 2, [&](int f, int) { return f == click   ? 0.5f
                                                         : f >= burst ? 3.0f
                                                                      : 0.0f; });
    const auto out = Stream(limiter, in, 2, 100);
    for (int f = 0; f < burst + late; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], f == click + late ? 0.5f : 0.0f) << "frame " << f;
    EXPECT_GT(out[static_cast<std::size_t>(2 * (burst + late))], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, LookAhead, testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& info) { return wf::test::NumberName(info.param) + "_Hz"; });

// After a loud passage the gain comes back as before the look-ahead: a time constant of 80 ms, never
// falling again on the way, and exactly unity once recovered. The right channel shows the gain.
TEST(MasterLimiter, RecoversWithinOneDecibelInTheReleaseTime)
{
    const int loudEnd = kRate * 3 / 10;
    const auto in = Signal(kRate * 8 / 5, 2,
                           [&](int f, int c)
                           {
                               if (c == 1) return 0.25f;
                               return f < loudEnd ? ((f / 240) % 2 == 0 ? 4.0f : -4.0f) : 0.0f;
                           });
    const auto out = Limited(in, 2);
    const auto gain = [&](int f) { return out[static_cast<std::size_t>(2 * f + 1)] / 0.25; };
    const double reduced = gain(loudEnd - 1);
    EXPECT_NEAR(reduced, MasterLimiter::kCeiling / 4.0, 1e-3);
    const double withinOneDecibel = std::pow(10.0, -1.0 / 20.0);
    int back = loudEnd;
    while (back < kRate * 8 / 5 && gain(back) < withinOneDecibel)
    {
        ASSERT_GE(gain(back + 1), gain(back)) << "frame " << back;
        ++back;
    }
    const double expected = 0.08 * std::log((1.0 - reduced) / (1.0 - withinOneDecibel));
    EXPECT_NEAR(Seconds(back - loudEnd), expected, 0.05 * expected);
    for (int f = loudEnd + kRate * 6 / 5; f < kRate * 8 / 5; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], 0.25f) << "frame " << f;
}

struct BadValue
{
    const char* name;
    float value;
};

void PrintTo(const BadValue& c, std::ostream* out)
{
    *out << c.name;
}

class NotFinite : public testing::TestWithParam<BadValue>
{
  protected:
    // Puts the bad value into one left value and into every value of a run of 300 frames.
    static std::vector<float> Spoil(std::vector<float> values)
    {
        values[2 * 5000] = GetParam().value;
        std::fill(values.begin() + 2 * 9000, values.begin() + 2 * 9300, GetParam().value);
        return values;
    }
    static bool Spoilt(std::size_t i) { return i == 2 * 5000 || (i >= 2 * 9000 && i < 2 * 9300); }
};

TEST_P(NotFinite, ComesOutAsSilenceAndLeavesTheQuietMixExact)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    const auto in = Spoil(Signal(kRate / 2, 2, [&](int, int) { return noise(random); }));
    const auto out = Limited(in, 2);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], Spoilt(i) ? 0.0f : in[i]) << "value " << i;
}

TEST_P(NotFinite, NeverSticksInTheGainOfALoudMix)
{
    const int loudEnd = kRate / 2;
    const auto in = Spoil(Signal(kRate * 2, 2,
                                 [&](int f, int) {
                                     return static_cast<float>((f < loudEnd ? 4.0 : 0.3) *
                                                               std::sin(2.0 * kPi * 110.0 * Seconds(f)));
                                 }));
    const auto out = Limited(in, 2);
    for (float v : out)
    {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LE(std::fabs(v), MasterLimiter::kCeiling);
    }
    for (std::size_t i = 2 * static_cast<std::size_t>(loudEnd + kRate * 6 / 5); i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i]) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Values, NotFinite,
                         testing::Values(BadValue{"NaN", std::numeric_limits<float>::quiet_NaN()},
                                         BadValue{"plus infinity", std::numeric_limits<float>::infinity()},
                                         BadValue{"minus infinity", -std::numeric_limits<float>::infinity()}),
                         [](const auto& info) { return wf::test::CaseName(info.param.name); });

TEST(MasterLimiter, ANewChannelCountStartsFromSilenceAndTooManyAreOnlyClamped)
{
    MasterLimiter limiter;
    limiter.Prepare(kRate);
    const int late = limiter.LatencyFrames();
    Stream(limiter, Signal(1000, 2, [](int, int) { return 0.5f; }), 2, 256);
    const auto mono = Stream(
        limiter, Signal(1000, 1, [](int f, int) { return 0.001f * static_cast<float>(f % 500); }), 1, 256);
    for (int f = 0; f < 1000; ++f)
        ASSERT_EQ(mono[static_cast<std::size_t>(f)],
                  f < late ? 0.0f : 0.001f * static_cast<float>((f - late) % 500))
            << "frame " << f;

    auto many = Signal(4, 10,
                       [](int f, int c) {
                           return f == 0 ? 3.0f : f == 1 ? -3.0f : f == 2 ? 0.5f : (c == 0 ? NAN : 0.1f);
                       });
    limiter.Process(many.data(), 4, 10);
    for (int c = 0; c < 10; ++c)
    {
        EXPECT_EQ(many[static_cast<std::size_t>(c)], MasterLimiter::kCeiling);
        EXPECT_EQ(many[static_cast<std::size_t>(10 + c)], -MasterLimiter::kCeiling);
        EXPECT_EQ(many[static_cast<std::size_t>(20 + c)], 0.5f);
        EXPECT_EQ(many[static_cast<std::size_t>(30 + c)], c == 0 ? 0.0f : 0.1f);
    }
}
} // namespace
