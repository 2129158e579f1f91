// Whether a unit still rings, as a chain that skips idle units relies on it: a unit that says no may
// be left out of silent blocks and must then sound, when sound comes back, as if it had taken that
// silence in. Also: each unit rings while its tail sounds, stops within its tail's length, rings again
// for a value not yet taken up, and forgets the old tail when it is switched back on (reset).
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
constexpr double kRingRate = 48000.0;
constexpr int kBlock = 256;

// One block of a 300 Hz tone with a 1.7 kHz overtone, the channels a little apart, from frame `from`.
std::vector<float> Tone(std::int64_t from, float level = 0.5f)
{
    std::vector<float> block(2 * kBlock);
    for (int f = 0; f < kBlock; ++f)
    {
        const double t = static_cast<double>(from + f) / kRingRate;
        block[2 * static_cast<std::size_t>(f)] =
            level * static_cast<float>(std::sin(2.0 * std::numbers::pi * 300.0 * t) +
                                       0.3 * std::sin(2.0 * std::numbers::pi * 1700.0 * t));
        block[2 * static_cast<std::size_t>(f) + 1] =
            level * static_cast<float>(std::sin(2.0 * std::numbers::pi * 310.0 * t));
    }
    return block;
}

template <typename Unit> std::unique_ptr<EffectUnit> MadeRinging(std::function<void(Unit&)> setUp = {})
{
    auto unit = std::make_unique<Unit>();
    if (setUp) setUp(*unit);
    unit->Prepare(kRingRate, 2, kBlock);
    unit->SetEnabled(true);
    return unit;
}

struct RingCase
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>()> make;
    std::function<bool(const EffectUnit&)> rings;
    std::function<void(EffectUnit&)> touch; // sets a value the unit has not taken up yet
    double longestTail;                     // seconds after the sound that it may still ring
};

template <typename Unit> std::function<bool(const EffectUnit&)> RingsOf()
{
    return [](const EffectUnit& unit) { return static_cast<const Unit&>(unit).Rings(); };
}

const RingCase kRingCases[] = {
    {"HighPass", [] { return MadeRinging<HighPassFilter>([](auto& u) { u.SetCutoff(2000.0f); }); },
     RingsOf<HighPassFilter>(), [](EffectUnit& u) { static_cast<HighPassFilter&>(u).SetCutoff(300.0f); },
     0.5},
    {"ResonantLowPass",
     []
     {
         return MadeRinging<LowPassFilter>(
             [](auto& u)
             {
                 u.SetCutoff(800.0f);
                 u.SetResonance(12.0f);
             });
     },
     RingsOf<LowPassFilter>(), [](EffectUnit& u) { static_cast<LowPassFilter&>(u).SetResonance(2.0f); }, 1.0},
    {"Distortion", [] { return MadeRinging<Distortion>([](auto& u) { u.SetLevel(0.7f); }); }, RingsOf<Distortion>(),
     [](EffectUnit& u) { static_cast<Distortion&>(u).SetLevel(0.2f); }, 3.0},
    {"Echo",
     []
     {
         return MadeRinging<Echo>(
             [](auto& u)
             {
                 u.SetDelay(120.0f);
                 u.SetDecayRatio(0.5f);
             });
     },
     RingsOf<Echo>(), [](EffectUnit& u) { static_cast<Echo&>(u).SetWetMix(0.3f); },
     // The repeats fall 6 dB every 120 ms to 160 dB down, then the line's two seconds run out.
     27 * 0.12 + 3.0},
    // Without depth the copy does not sway, so the sway's resting does not show.
    {"SteadyChorus", [] { return MadeRinging<Chorus>([](auto& u) { u.SetDepth(0.0f); }); }, RingsOf<Chorus>(),
     [](EffectUnit& u) { static_cast<Chorus&>(u).SetDelay(20.0f); }, 0.4},
};

class Ringing : public testing::TestWithParam<RingCase>
{
};

TEST_P(Ringing, StopsWithinItsTailAndSkippingSilenceThenChangesNothing)
{
    const auto& c = GetParam();
    auto heard = c.make(); // takes every block in
    auto idle = c.make();  // is left out of silent blocks once it says it no longer rings
    EXPECT_FALSE(c.rings(*idle)) << "before any sound";
    std::int64_t at = 0;
    for (int b = 0; b < 40; ++b, at += kBlock) // 0.2 s of the tone
    {
        auto one = Tone(at), two = one;
        heard->Process(one.data(), kBlock, 2);
        idle->Process(two.data(), kBlock, 2);
        ASSERT_EQ(one, two);
    }
    EXPECT_TRUE(c.rings(*idle)) << "after the tone";

    // Silence until well past the longest tail; the idle unit sits out once it stops ringing.
    const auto tailBlocks = static_cast<int>(c.longestTail * kRingRate / kBlock) + 1;
    int quietFrom = -1;
    for (int b = 0; b < tailBlocks + 200; ++b)
    {
        std::vector<float> one(2 * kBlock, 0.0f), two(2 * kBlock, 0.0f);
        heard->Process(one.data(), kBlock, 2);
        if (c.rings(*idle))
            idle->Process(two.data(), kBlock, 2);
        else if (quietFrom < 0)
            quietFrom = b;
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_NEAR(one[i], two[i], 1e-7f) << "silent block " << b << " value " << i;
    }
    ASSERT_GE(quietFrom, 0) << "still rings long after its tail";
    EXPECT_LE(quietFrom, tailBlocks);

    // Sound again: the unit that sat out sounds as the one that heard the silence.
    for (int b = 0; b < 40; ++b, at += kBlock)
    {
        auto one = Tone(at), two = one;
        heard->Process(one.data(), kBlock, 2);
        idle->Process(two.data(), kBlock, 2);
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_NEAR(one[i], two[i], 1e-5f) << "block " << b << " value " << i;
    }
}

TEST_P(Ringing, RingsForAValueNotYetTakenUp)
{
    // A knob turned while the voice is silent: the unit must run to take it up (and glide to it), or
    // the glide would start only under the next sound.
    const auto& c = GetParam();
    auto unit = c.make();
    std::vector<float> silence(2 * kBlock, 0.0f);
    unit->Process(silence.data(), kBlock, 2);
    ASSERT_FALSE(c.rings(*unit));
    c.touch(*unit);
    EXPECT_TRUE(c.rings(*unit));
    for (int b = 0; b < 40; ++b)
        unit->Process(silence.data(), kBlock, 2);
    EXPECT_FALSE(c.rings(*unit)) << "once the value is reached";
}

TEST_P(Ringing, ForgetsItsTailWhenSwitchedBackOn)
{
    // Long enough for every delay line to have wrapped around.
    const auto& c = GetParam();
    auto unit = c.make();
    std::int64_t at = 0;
    for (int b = 0; b < 600; ++b, at += kBlock)
    {
        auto block = Tone(at);
        unit->Process(block.data(), kBlock, 2);
    }
    unit->Reset();
    EXPECT_FALSE(c.rings(*unit));
    for (int b = 0; b < 600; ++b)
    {
        std::vector<float> silence(2 * kBlock, 0.0f);
        unit->Process(silence.data(), kBlock, 2);
        for (std::size_t i = 0; i < silence.size(); ++i)
            ASSERT_EQ(silence[i], 0.0f) << "block " << b << " value " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, Ringing, testing::ValuesIn(kRingCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
