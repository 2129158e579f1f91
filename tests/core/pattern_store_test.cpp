// Step counts, their step lengths in the rendered mix, set selection across groups and clearing.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf
{
namespace
{
// One count with the time factor expected for it. The cases follow 3.75 per step with the fraction
// dropped: 2 steps give 7.5 and so 7, 30 give 112.5 and so 112, while 32 give exactly 120.
struct StepCountCase
{
    int steps;
    float timeFactor;
};

class StepCount : public ::testing::TestWithParam<StepCountCase>
{
};

// Checks a count twice: first as stored in the engine, the label and the voices, then by ear,
// measuring the distances between clicks in the rendered mix. The second half matters because the
// factor is a rounded number, and that rounding must not reach the timing.
TEST_P(StepCount, VoicesTakeTheCountAndItsFactorAndStepsLastTheirLength)
{
    const StepCountCase c = GetParam();
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    EXPECT_FLOAT_EQ(GrooveboxEngine::TimeFactorFor(c.steps), c.timeFactor);

    engine.STEP_CONTROL_BUTTON_FUNCTiON(c.steps);
    EXPECT_EQ(engine.CURRENT_STEP_QUANTiTY, c.steps);
    EXPECT_EQ(engine.LAST_STEP_QTY, c.steps);
    EXPECT_EQ(engine.SET_STEP_QUANTiTY[0], c.steps);
    EXPECT_EQ(engine.SeqTv->Text(), std::to_string(c.steps));
    // The drum set is the one on screen, so only voices 0 to 5 take the new count. The other
    // twelve keep 16 steps and the factor 60, which is 16 times 3.75.
    for (int v = 0; v < 18; ++v)
    {
        const bool drum = v < 6;
        EXPECT_EQ(screen.Voice(v).signatureLo.load(), drum ? c.steps : 16) << v;
        EXPECT_FLOAT_EQ(screen.Voice(v).TiME_FACTOR.load(), drum ? c.timeFactor : 60.0f) << v;
    }

    // Four consecutive hits (both hits when there are two steps) a step length apart, and the loop
    // coming round to step 0 after `steps` step lengths.
    screen.Voice(0).SetAudioClip(ClickClip());
    // A two-step pattern has room for only two hits, so the click that opens the next loop is
    // onset number 2 there and number 4 for the longer counts; `hits` serves as that index below.
    const int hits = std::min(c.steps, 4);
    // The steps are set while the transport stands still, so that playback begins with the pattern
    // complete and onsets[0] can stand for step 0. Every distance below is measured from it.
    ASSERT_TRUE(screen.StopTransport());
    for (int s = 0; s < hits; ++s)
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, s));
    ASSERT_TRUE(screen.Press("PlayButton"));
    screen.ClearRendered();
    // A step is a sixteenth note at 120 bpm whatever the count and its factor.
    const double step = MainScreenHarness::kSampleRate * 60.0 / (120.0 * 4.0);
    // Runs one step past the loop point so the returning click is inside the recording, rounded up
    // to whole screen frames with two to spare.
    screen.RunFrames(static_cast<int>(std::ceil((c.steps + 1) * step / MainScreenHarness::kAudioFramesPerFrame)) + 2);
    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    // Guards the indexing below, which reads up to onsets[hits].
    ASSERT_GE(onsets.size(), static_cast<std::size_t>(hits + 1));
    for (int s = 1; s < hits; ++s)
        EXPECT_NEAR(static_cast<double>(onsets[s] - onsets[0]), s * step, 1.0) << "step " << s;
    EXPECT_NEAR(static_cast<double>(onsets[hits] - onsets[0]), c.steps * step, 1.0) << "next loop";
}

INSTANTIATE_TEST_SUITE_P(Counts, StepCount,
                         ::testing::Values(StepCountCase{2, 7.0f}, StepCountCase{6, 22.0f}, StepCountCase{18, 67.0f},
                                           StepCountCase{30, 112.0f}, StepCountCase{32, 120.0f},
                                           StepCountCase{64, 240.0f}),
                         [](const auto& info) { return std::to_string(info.param.steps); });

// A starting count, which may lie out of range, then the presses up, then the presses down, and
// the count that must result.
struct CountChangeCase
{
    int start;
    int ups;
    int downs;
    int expected;
};

class StepCountButtons : public ::testing::TestWithParam<CountChangeCase>
{
};

// Each press moves the count by two and stops at the ends: 62 goes to 64 and stays there on a
// second press, and seven presses down take 16 exactly to 2.
TEST_P(StepCountButtons, CountStaysEvenWithinTwoAndSixtyFour)
{
    const CountChangeCase c = GetParam();
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // An out-of-range start is corrected here, before any press: -8 becomes 2, so the single press
    // up in that case ends at 4 and not at -6.
    engine.STEP_CONTROL_BUTTON_FUNCTiON(c.start);
    for (int i = 0; i < c.ups; ++i)
        ASSERT_TRUE(screen.Press("StepUpButton"));
    for (int i = 0; i < c.downs; ++i)
        ASSERT_TRUE(screen.Press("StepDownButton"));
    EXPECT_EQ(engine.CURRENT_STEP_QUANTiTY, c.expected);
    EXPECT_EQ(screen.Voice(0).signatureLo.load(), c.expected);
    EXPECT_EQ(engine.SeqTv->Text(), std::to_string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Presses, StepCountButtons,
                         ::testing::Values(CountChangeCase{62, 1, 0, 64}, CountChangeCase{62, 2, 0, 64},
                                           CountChangeCase{2, 0, 1, 2}, CountChangeCase{16, 3, 0, 22},
                                           CountChangeCase{16, 0, 7, 2},
                                           // counts from a damaged saved beat are brought into range
                                           CountChangeCase{0, 0, 0, 2}, CountChangeCase{100, 0, 0, 64},
                                           CountChangeCase{-8, 1, 0, 4}),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so it is spelled out: the
                             // case {-8, 1, 0, 4} is named FromMinus8Up1Down0.
                             const CountChangeCase& c = info.param;
                             return "From" + std::string(c.start < 0 ? "Minus" : "") + std::to_string(std::abs(c.start)) +
                                    "Up" + std::to_string(c.ups) + "Down" + std::to_string(c.downs);
                         });

TEST(PatternStore, SelectingAnotherGroupKeepsTheFirstGroupsSetPlaying)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    engine.SET_DRUM_SEQUENCE_VARiABLES(1);
    ASSERT_TRUE(screen.PressStep(Group::Drums, 3, 7));
    engine.SET_BASS_SEQUENCE_VARiABLES(0);
    // CURRENT_SET numbers the sets across groups, so bass set 0 is 4, whereas CURRENT_DRUM_SET
    // still counts within its own group.
    EXPECT_EQ(engine.CURRENT_SET, 4);
    EXPECT_EQ(engine.CURRENT_DRUM_SET, 1);
    EXPECT_EQ(engine.ACTiVE_SET, 2);
    EXPECT_TRUE(screen.Voice(3).sequence[7].load()) << "drum voices keep set 1";
    // The same row and step as the drum hit above, so a write that landed in the wrong group or
    // set would show in the checks that follow.
    ASSERT_TRUE(screen.PressStep(Group::Bass, 3, 7));
    EXPECT_TRUE(engine.BASS_SEQUENCE_STEPS[0][3][7]);
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[1][3][7]);
    EXPECT_FALSE(engine.DRUM_SEQUENCE_STEPS[0][3][7]);
}

TEST(PatternStore, EachPadRemembersItsOwnStepCount)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    engine.STEP_CONTROL_BUTTON_FUNCTiON(32); // drum set 1
    ASSERT_TRUE(screen.Press("BASS_PAD_1"));
    EXPECT_EQ(engine.CURRENT_STEP_QUANTiTY, 16);
    // Applies to the bass set now on screen; going back to the drum pad must restore 32 without
    // disturbing the 8 in the bass voices.
    engine.STEP_CONTROL_BUTTON_FUNCTiON(8);
    ASSERT_TRUE(screen.Press("DRUM_PAD_1"));
    EXPECT_EQ(engine.CURRENT_STEP_QUANTiTY, 32);
    EXPECT_EQ(screen.Voice(0).signatureLo.load(), 32);
    EXPECT_EQ(screen.Voice(6).signatureLo.load(), 8);
    EXPECT_EQ(engine.SET_STEP_QUANTiTY[4], 8);
}

TEST(PatternStore, SelectingASetLoadsAllSixtyFourStepsIntoTheVoices)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // Written straight into the stored pattern, past the voices and buttons, so only selecting the
    // set can carry these steps over to them.
    engine.DRUM_SEQUENCE_STEPS[2][4][63] = true;
    engine.DRUM_SEQUENCE_STEPS[2][4][1] = true;
    // This shortens the set on screen, not set 2. Step 63 must still be copied, because loading
    // covers all 64 steps whatever the count.
    engine.STEP_CONTROL_BUTTON_FUNCTiON(12);
    engine.SET_DRUM_SEQUENCE_VARiABLES(2);
    EXPECT_TRUE(screen.Voice(4).sequence[63].load());
    EXPECT_TRUE(screen.Voice(4).sequence[1].load());
    EXPECT_EQ(ShownImage(*engine.StepButtons(Group::Drums, 4)[63]), "Step_On");
    EXPECT_EQ(ShownImage(*engine.StepButtons(Group::Drums, 4)[2]), "Step_Off");
}

TEST(PatternStore, ClearingKeepsHiddenStepsAndTheirCountComesBack)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    screen.Voice(0).SetAudioClip(ClickClip());
    engine.STEP_CONTROL_BUTTON_FUNCTiON(32);
    // Step 4 lies within the later count of 16 and step 20 beyond it, so the clear must remove the
    // first and leave the second.
    for (int step : {4, 20})
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, step));
    ASSERT_TRUE(screen.PressStep(Group::Drums, 5, 9));
    engine.STEP_CONTROL_BUTTON_FUNCTiON(16);
    // A clock part way round, so that the reset to zero by the clear can be seen.
    engine.Seq_Clock[0]->SetFillAmount(0.7f);

    ASSERT_TRUE(screen.Press("ClearButton"));
    EXPECT_FALSE(engine.DRUM_SEQUENCE_STEPS[0][0][4]);
    EXPECT_FALSE(engine.DRUM_SEQUENCE_STEPS[0][5][9]);
    EXPECT_FALSE(screen.Voice(0).sequence[4].load());
    EXPECT_EQ(ShownImage(*engine.StepButtons(Group::Drums, 0)[4]), "Step_Off");
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][0][20]);
    EXPECT_TRUE(screen.Voice(0).sequence[20].load());
    EXPECT_EQ(engine.Seq_Clock[0]->FillAmount(), 0.0f);
    // The set still holds the hidden step, so its pad keeps showing activity and its count never
    // goes below zero when that step is switched off later.
    EXPECT_EQ(engine.Seq_Active_indicator_int[0], 1);

    engine.STEP_CONTROL_BUTTON_FUNCTiON(32);
    EXPECT_EQ(ShownImage(*engine.StepButtons(Group::Drums, 0)[20]), "Step_On");
    // Pressing a lit step switches it off, which takes the activity count from 1 to 0.
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 20));
    EXPECT_EQ(engine.Seq_Active_indicator_int[0], 0);

    // Heard: with step 20 back on, one hit per 32-step loop.
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 20));
    ASSERT_TRUE(screen.RunUntilPlaying());
    screen.ClearRendered();
    // A loop of 32 steps is 192000 audio frames, or 240 screen frames. Two loops and a margin hold
    // two hits wherever in the loop the recording starts.
    screen.RunFrames(2 * 240 + 10);
    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    ASSERT_GE(onsets.size(), 2u);
    EXPECT_EQ(onsets[1] - onsets[0], 32 * 6000);
}

TEST(PatternStore, ClearingALeadSetChangesNoPlayingGroup)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 3));
    // With a lead set current, the clear must not fall through to the drum set, whose step and
    // activity count are checked below.
    engine.SET_LEAD_SEQUENCE_VARiABLES(1);
    engine.CLEAR_SEQUENCE_STEPS();
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][0][3]);
    EXPECT_EQ(engine.Seq_Active_indicator_int[0], 1);
}
} // namespace
} // namespace wf
