// Playing the four lead pads live on the real main screen: what is heard from the press to the
// release (start to the frame, a release without a click, pads sounding together, the lead strip's
// level) and what the pads and the controller show.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/screen/button_view.h"
#include "support/main_screen_harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace wf
{
namespace
{
constexpr int kFrame = MainScreenHarness::kAudioFramesPerFrame;
constexpr float kStripLevel = 8.0f / 15.0f; // the lead strip starts at 8

// Two seconds of a sine (or a constant when hz is 0) at amplitude `level`.
std::shared_ptr<const AudioClip> Tone(float hz, float level)
{
    const int frames = static_cast<int>(2 * MainScreenHarness::kSampleRate);
    std::vector<float> values(static_cast<std::size_t>(frames * MainScreenHarness::kChannels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < MainScreenHarness::kChannels; ++c)
            values[static_cast<std::size_t>(f * MainScreenHarness::kChannels + c)] =
                hz > 0 ? level * std::sin(2.0f * std::numbers::pi_v<float> * hz * float(f) / 48000.0f)
                       : level;
    return AudioClip::FromValues("Tone", std::move(values), MainScreenHarness::kChannels, 48000);
}

// Largest change between neighbouring frames of the left channel over frames [from, to).
float LargestJump(const std::vector<float>& samples, std::int64_t from, std::int64_t to)
{
    float jump = 0.0f;
    for (std::int64_t f = std::max<std::int64_t>(from, 1); f < to; ++f)
        jump = std::max(jump, std::abs(samples[std::size_t(f * 2)] - samples[std::size_t((f - 1) * 2)]));
    return jump;
}

// The screen with its beat stopped, so only the pads sound.
class LeadPads : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.StopTransport());
        screen.RunFrames(2);
        for (int pad = 0; pad < 4; ++pad)
        {
            ASSERT_NE(engine.LeadSource(pad), nullptr);
            ASSERT_NE(engine.LEAD_sequencer[std::size_t(pad)], nullptr)
                << "pad " << pad + 1 << " has no lead player";
        }
        screen.ClearRendered();
    }

    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
};

TEST_F(LeadPads, HeldPadSoundsFromThePressToTheFrameAndFadesOutOnRelease)
{
    constexpr float kLevel = 0.5f;
    engine.LeadSource(0)->SetClip(Tone(440.0f, kLevel));
    screen.RunFrames(1);
    screen.ClearRendered();

    engine.PLAY_LEAD_1_DOWN(0);
    EXPECT_TRUE(engine.LEAD1_is_Playing);
    screen.RunFrames(30);
    engine.PLAY_LEAD_1_UP();
    EXPECT_FALSE(engine.LEAD1_is_Playing);
    screen.RunFrames(10);

    const auto& out = screen.Rendered();
    const std::int64_t release = 30 * kFrame;
    // The clip starts at its first value, so the first rendered frame is 0 and the second is not.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[2], kLevel * kStripLevel * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f / 48000.0f),
                1e-5);
    EXPECT_NEAR(PeakLevel(out, 2, 0, release), kLevel * kStripLevel, 0.01);
    // The release fades: no step between frames larger than the tone's own steepest one...
    const float ownJump = LargestJump(out, 100, release);
    EXPECT_GT(ownJump, 0.0f);
    EXPECT_LE(LargestJump(out, release - 10, release + 2000), ownJump * 1.01f);
    // ... and the sound is gone a few milliseconds after the release.
    EXPECT_GT(PeakLevel(out, 2, release, release + 100), 0.05f);
    EXPECT_EQ(PeakLevel(out, 2, release + 400, screen.RenderedFrames()), 0.0f);
    EXPECT_FALSE(engine.LeadSource(0)->IsPlaying());
}

TEST_F(LeadPads, TwoPadsSoundTogetherAndReleasingOneLeavesTheOther)
{
    engine.LeadSource(0)->SetClip(Tone(0, 0.1f));
    engine.LeadSource(3)->SetClip(Tone(0, 0.2f));
    engine.PLAY_LEAD_1_DOWN(0);
    engine.PLAY_LEAD_4_DOWN(3);
    screen.RunFrames(10);
    engine.PLAY_LEAD_4_UP();
    screen.RunFrames(10);

    const auto& out = screen.Rendered();
    EXPECT_NEAR(out[std::size_t(5 * kFrame * 2)], 0.3f * kStripLevel, 1e-4);
    EXPECT_NEAR(out[std::size_t(15 * kFrame * 2)], 0.1f * kStripLevel, 1e-4);
    EXPECT_TRUE(engine.LEAD1_is_Playing);
    EXPECT_FALSE(engine.LEAD4_is_Playing);
    // Both held pads looked held; the released one no longer does.
    EXPECT_EQ(ShownImage(*engine.PADS[8]), "Pad_Active");
    EXPECT_EQ(ShownImage(*engine.PADS[11]), "Pad_Default");
}

TEST_F(LeadPads, SecondPressOfAHeldPadDoesNotStartItOver)
{
    engine.LeadSource(1)->SetClip(Tone(0, 0.1f));
    engine.PLAY_LEAD_2_DOWN(1);
    screen.RunFrames(10);
    const std::int64_t before = engine.LeadSource(1)->TimeFrames();
    engine.PLAY_LEAD_2_DOWN(1);
    screen.RunFrames(1);
    EXPECT_GE(engine.LeadSource(1)->TimeFrames(), before + kFrame - 1);
}

TEST_F(LeadPads, PressChoosesThePadsLeadSetAndAPressedPadShowsHeld)
{
    engine.PLAY_LEAD_1_DOWN(0);
    engine.PLAY_LEAD_3_DOWN(2);
    EXPECT_EQ(engine.CURRENT_SET, 10);
    EXPECT_EQ(engine.CURRENT_LEAD_SET, 2);
    EXPECT_EQ(ShownImage(*engine.PADS[8]), "Pad_Active");
    EXPECT_EQ(ShownImage(*engine.PADS[10]), "Pad_Active");
    EXPECT_EQ(ShownImage(*engine.PADS[9]), "Pad_Default");
}

TEST_F(LeadPads, TheScreensPadPlaysWhileHeldByTheFinger)
{
    engine.LeadSource(2)->SetClip(Tone(0, 0.1f));
    auto& pad = dynamic_cast<ButtonView&>(screen.Find(screen::kPads[10]));
    ASSERT_TRUE(pad.onDown && pad.onUp);
    pad.onDown(0);
    screen.RunFrames(2);
    EXPECT_TRUE(engine.LEAD3_is_Playing);
    EXPECT_NEAR(screen.Rendered()[std::size_t(kFrame * 2)], 0.1f * kStripLevel, 1e-4);
    ASSERT_TRUE(screen.Press(pad)); // a whole tap ends with the release
    EXPECT_FALSE(engine.LEAD3_is_Playing);
}

struct LevelCase
{
    int value;
    float gain;
};
class LeadLevel : public LeadPads, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(LeadLevel, TheLeadStripSetsEveryPadsLevel)
{
    engine.ROTATE_LEAD_VOLUME_BUTTON(float(GetParam().value));
    for (int pad = 0; pad < 4; ++pad)
        EXPECT_FLOAT_EQ(engine.LeadSource(pad)->Volume(), GetParam().gain);
    engine.LEAD_VOLUME(GetParam().value);
    for (int pad = 0; pad < 4; ++pad)
        EXPECT_FLOAT_EQ(engine.LeadSource(pad)->Volume(), GetParam().gain);
}

INSTANTIATE_TEST_SUITE_P(Values, LeadLevel,
                         ::testing::Values(LevelCase{0, 0.0f}, LevelCase{1, 1.0f / 15},
                                           LevelCase{8, 8.0f / 15}, LevelCase{15, 0.99f},
                                           LevelCase{16, 0.99f}, LevelCase{40, 0.99f}, LevelCase{-5, 0.0f}));

TEST_F(LeadPads, LeadStripAtZeroSilencesThePadWhileThePressStillChoosesTheSet)
{
    engine.LeadSource(0)->SetClip(Tone(0, 0.5f));
    engine.ROTATE_LEAD_VOLUME_BUTTON(0);
    screen.ClearRendered();
    engine.PLAY_LEAD_1_DOWN(0);
    screen.RunFrames(5);
    EXPECT_EQ(PeakLevel(screen.Rendered(), 2, 0, screen.RenderedFrames()), 0.0f);
    EXPECT_EQ(engine.CURRENT_SET, 8);
}
} // namespace
} // namespace wf
