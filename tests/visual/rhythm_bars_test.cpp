// The spectrum bars heard through the final mix: a bass tone raises its bass bar, a treble tone its
// treble bar, silence lets every bar fall back to its stub, and bars missing from the layout end the
// update without harm.
#include "platform/screen/image_view.h"
#include "support/case_name.h"
#include "support/offline_audio_log.h"
#include "visual_rig.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Spectrum bin k of 1024 over 0..24 kHz lies at k × 23.4375 Hz.
constexpr double kBinHertz = 48000.0 / 2048.0;
// A whole number of periods of every bin's tone, so the looping clip has no seam.
constexpr int kToneFrames = 24 * 2048;

struct ToneCase
{
    const char* name;
    double hertz;
    int risingBar; // the bar that reads the tone's bin
};

class RhythmBarsTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(RhythmBarsTone, OnlyTheBarOfTheTonesBandReachesTheTop)
{
    const ToneCase c = GetParam();
    test::VisualRig rig;
    rig.Play(test::SineClip(c.hertz, kToneFrames));
    rig.Run(60);

    const RhythmBars& bars = rig.Bars();
    // A loud band targets far above the top and is held there.
    EXPECT_FLOAT_EQ(rig.Bar(c.risingBar), bars.MAX_BAR_HEiGHT);
    for (int i = 0; i < 32; ++i)
    {
        const bool sameHalf = (i < 16) == (c.risingBar < 16);
        if (!sameHalf)
        {
            EXPECT_LT(rig.Bar(i), 0.2f) << "bar " << i << " of the other half";
        }
        else if (std::abs(i - c.risingBar) > 3)
        {
            EXPECT_LT(rig.Bar(i), 0.5f) << "bar " << i << " far from the tone";
        }
        EXPECT_FLOAT_EQ(bars.soundBars[static_cast<std::size_t>(i)]->ScaleX(), 1.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, RhythmBarsTone,
                         ::testing::Values(ToneCase{"Bass 94 Hz on bin 4", 4 * kBinHertz, 4},
                                           ToneCase{"Bass 23 Hz on bin 1", 1 * kBinHertz, 1},
                                           ToneCase{"Treble 1992 Hz on bin 85", 85 * kBinHertz, 16 + 6},
                                           ToneCase{"Treble 2625 Hz on bin 112", 112 * kBinHertz, 16 + 15}),
                         [](const auto& info) { return test::CaseName(info.param.name); });

TEST(RhythmBars, SilenceAfterAToneLetsEveryBarFallSteadilyToItsStub)
{
    test::VisualRig rig;
    rig.Play(test::SineClip(4 * kBinHertz, kToneFrames));
    rig.Run(30);
    ASSERT_GT(rig.Bar(4), 1.0f);
    rig.Silence();
    float previous = rig.Bar(4);
    for (int frame = 0; frame < 60; ++frame)
    {
        rig.Run(1);
        ASSERT_LE(rig.Bar(4), previous) << "frame " << frame << " after the tone";
        previous = rig.Bar(4);
    }
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_FLOAT_EQ(rig.Bar(i), RhythmBars::kRestScale) << i;
        EXPECT_TRUE(std::isfinite(rig.Bar(i)));
    }
}

TEST(RhythmBars, WithoutAnyTaggedBarItSaysSoAndStaysOff)
{
    test::CapturedLog log;
    test::VisualRig rig({.spectrumRuns = {}});
    EXPECT_FALSE(rig.Bars().Enabled());
    EXPECT_EQ(rig.Bars().numberOfBars, 0);
    EXPECT_EQ(log.Count("SoundBar"), 1);
    rig.Play(test::SineClip(440, kToneFrames));
    rig.Run(5); // nothing to move, nothing breaks
}

TEST(RhythmBars, FewerBarsThanDrivenEndTheUpdateAtTheFirstMissingOne)
{
    // 20 bars: the 16 bass bars and the first 4 treble bars exist.
    test::VisualRig rig({.spectrumRuns = {{0, 0, 400, 40, 20}}});
    ASSERT_EQ(rig.Bars().numberOfBars, 20);
    rig.Play(test::SineClip(67 * kBinHertz, kToneFrames)); // the first treble bar's bin
    rig.Run(30);
    EXPECT_FLOAT_EQ(rig.Bar(16), rig.Bars().MAX_BAR_HEiGHT);
}
} // namespace
} // namespace wf
