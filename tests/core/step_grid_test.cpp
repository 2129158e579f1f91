// Tapping steps on the real grid: what the buttons, voices, pads and indicators show, and when the
// taps are heard in the rendered mix.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// At 120 bpm a beat lasts half a second, or 24000 frames at 48 kHz. A quarter of that is 6000.
constexpr std::int64_t kFramesPerStepAt120 = 6000; // a sixteenth note at 120 bpm and 48 kHz

// Turns the engine's float colour into the type the image view returns, so that the two can be
// compared directly.
juce::Colour ColourOf(ScreenColour c) { return juce::Colour::fromFloatRGBA(c.r, c.g, c.b, c.a); }

// A pad and the places its set is stored. The set counts from 0 within its group, and padIndex
// counts over all sixteen pads, four to a group: sample set 3 is pad 12 + 3 = 15.
struct GroupCase
{
    const char* pad;    // the pad that selects the set
    Group group;
    int set;
    int padIndex;
};

class StepToggle : public ::testing::TestWithParam<GroupCase>
{
};

// One tap must reach the stored pattern, the playing voice and the screen together, since each
// keeps its own copy of the step.
TEST_P(StepToggle, TapOnThenOffUpdatesButtonVoiceArrayCountAndIndicator)
{
    const GroupCase g = GetParam();
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.Press(g.pad));
    const int row = 2, step = 5;
    Sequencer& voice = *engine.VoicesOf(g.group)[row];
    ButtonView& button = *engine.StepButtons(g.group, row)[step];
    ImageView* indicator = engine.Seq_Active_indicator[static_cast<std::size_t>(g.padIndex)];
    ASSERT_NE(indicator, nullptr);

    // The second pass taps the same button again, so everything the first tap set must return to
    // its starting state.
    for (bool on : {true, false})
    {
        ASSERT_TRUE(screen.Press(button));
        // The pattern is indexed by set, row and step, so a tap must land in the set chosen by the
        // pad.
        EXPECT_EQ(engine.StepsOf(g.group)[g.set][row][step], on);
        EXPECT_EQ(voice.sequence[step].load(), on);
        EXPECT_EQ(ShownImage(button), on ? "Step_On" : "Step_Off");
        // This is the number of steps that are on in the set. It goes from 0 to 1 and back, and
        // the indicator is visible only while it is above 0.
        EXPECT_EQ(engine.Seq_Active_indicator_int[static_cast<std::size_t>(g.padIndex)], on ? 1 : 0);
        EXPECT_EQ(indicator->Colour(),
                  ColourOf(on ? engine.Seq_Time_indicator_Color : engine.Seq_Clock_Color_invisible));
    }
    // Only the edited set changed.
    for (int set = 0; set < GrooveboxEngine::kSets; ++set)
        for (Group group : kPlayingGroups)
            for (const auto& r : engine.StepsOf(group)[set])
                for (bool s : r)
                    EXPECT_FALSE(s);
}

// Each group is tried with a different set number, so an index that ignores the group's first pad
// or the set shows up.
INSTANTIATE_TEST_SUITE_P(Groups, StepToggle,
                         ::testing::Values(GroupCase{"DRUM_PAD_2", Group::Drums, 1, 1}, GroupCase{"BASS_PAD_1", Group::Bass, 0, 4},
                                           GroupCase{"SAMPLE_PAD_4", Group::Samples, 3, 15}),
                         [](const auto& info) { return std::string(info.param.pad); });

TEST(StepGrid, HiddenStepCannotBePressedButKeepsItsValue)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // Step 20 exists on the screen only with more than twenty columns, so the grid is widened
    // before the tap.
    engine.STEP_CONTROL_BUTTON_FUNCTiON(32);
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 20));
    engine.STEP_CONTROL_BUTTON_FUNCTiON(16);
    // A hidden button refuses the press. If it took it, the step would be switched off and the two
    // checks below would fail.
    EXPECT_FALSE(screen.PressStep(Group::Drums, 0, 20));
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][0][20]);
    EXPECT_TRUE(screen.Voice(0).sequence[20].load());
}

TEST(StepGrid, SelectingABassSetShowsItsPadNamesAndEmptiesItsClocks)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // The clocks start half full so that emptying them can be seen.
    for (int p = 4; p < 8; ++p)
        engine.Seq_Clock[static_cast<std::size_t>(p)]->SetFillAmount(0.5f);
    ASSERT_TRUE(screen.Press("BASS_PAD_3"));

    // CURRENT_SET counts over all pads and CURRENT_BASS_SET within the group: bass pad 3 is 4 + 2
    // = 6 in the first and 2 in the second.
    EXPECT_EQ(engine.CURRENT_SET, 6);
    EXPECT_EQ(engine.CURRENT_BASS_SET, 2);
    EXPECT_EQ(engine.ACTiVE_SET, 2);
    for (int p : {0, 1, 2, 3, 4, 5, 7, 12, 13, 14, 15})
        EXPECT_EQ(ShownImage(*engine.PADS[static_cast<std::size_t>(p)]), "Pad_Default") << p;
    EXPECT_EQ(ShownImage(*engine.PADS[6]), "Pad_Active");
    for (int p = 4; p < 8; ++p)
        EXPECT_EQ(engine.Seq_Clock[static_cast<std::size_t>(p)]->FillAmount(), 0.0f) << p;
    for (std::size_t r = 0; r < GrooveboxEngine::kRows; ++r)
        EXPECT_EQ(engine.Seq_Name_TV[r]->Text(), engine.BASS_sequencer[r]->clip->Name());
    for (int step = 0; step < GrooveboxEngine::kSteps; ++step)
    {
        // Only the chosen group's first sixteen columns may show, as the three grids take turns on
        // the same screen.
        EXPECT_EQ(engine.StepButtons(Group::Bass, 0)[step]->Shown(), step < 16) << step;
        EXPECT_FALSE(engine.StepButtons(Group::Drums, 0)[step]->Shown()) << step;
        EXPECT_FALSE(engine.StepButtons(Group::Samples, 0)[step]->Shown()) << step;
    }
}

TEST(StepGrid, LeadPadLastLeavesRowNamesAndShowsEveryGroupsColumnsOnACountChange)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    std::array<std::string, GrooveboxEngine::kRows> names;
    for (std::size_t r = 0; r < names.size(); ++r)
        names[r] = engine.Seq_Name_TV[r]->Text();

    // Lead set 2 is pad 8 + 2 = 10. Leads have no grid of their own, so the row names stay as they
    // were and every step button is hidden.
    engine.SET_LEAD_SEQUENCE_VARiABLES(2);
    EXPECT_EQ(engine.CURRENT_SET, 10);
    EXPECT_EQ(engine.ACTiVE_SET, 1);
    for (std::size_t r = 0; r < names.size(); ++r)
        EXPECT_EQ(engine.Seq_Name_TV[r]->Text(), names[r]);
    for (Group group : kPlayingGroups)
        EXPECT_FALSE(engine.StepButtons(group, 0)[0]->Shown()) << NameOf(group);

    engine.STEP_CONTROL_BUTTON_FUNCTiON(24);
    // The step count is stored for each set, so setting 24 for the lead set leaves drum set 0 at
    // 16.
    EXPECT_EQ(engine.SET_STEP_QUANTiTY[10], 24);
    EXPECT_EQ(engine.SET_STEP_QUANTiTY[0], 16);
    // The voices play the drum, bass and sample sets, whose counts did not change, so their loop
    // length must stay at 16.
    for (int v = 0; v < 18; ++v)
        EXPECT_EQ(screen.Voice(v).signatureLo.load(), 16) << v;
    for (Group group : kPlayingGroups)
        for (int step = 0; step < GrooveboxEngine::kSteps; ++step)
            EXPECT_EQ(engine.StepButtons(group, 5)[step]->Shown(), step < 24) << NameOf(group) << " " << step;
    // The step lights follow the kick voice while a lead pad is current.
    EXPECT_EQ(engine.GET_CURRENT_STEP(), screen.Voice(0).CurrentStep());
}

TEST(StepGrid, TappedStepsAreHeardOnTheirFrames)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    // A click replaces the kick so that each hit can be located in the mix.
    screen.Voice(0).SetAudioClip(ClickClip());
    // The beat would otherwise start by itself. It is stopped so that Play begins a loop at a
    // known moment.
    ASSERT_TRUE(screen.StopTransport());
    for (int step : {0, 4, 10})
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, step));
    // The clock is read just before Play, so every expected hit is measured from this frame.
    const std::int64_t start = screen.AudioClockFrames();
    ASSERT_TRUE(screen.Press("PlayButton"));
    screen.RunFrames(2 * 120 + 30); // two loops of two seconds and the start of a third

    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    const std::int64_t loop = 16 * kFramesPerStepAt120;
    const std::vector<std::int64_t> expected{0, 4 * kFramesPerStepAt120, 10 * kFramesPerStepAt120, loop,
                                             loop + 4 * kFramesPerStepAt120, loop + 10 * kFramesPerStepAt120,
                                             2 * loop};
    // Three hits in each of two loops and step 0 of the third make seven.
    ASSERT_EQ(onsets.size(), expected.size());
    // A step fires at its frame and its hit sounds from the next one.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(onsets[i] + screen.RenderedOffset(), start + expected[i] + 1) << "hit " << i;
}

// A tap takes effect at once, but the playhead must still reach the step. Step 8 is ahead and
// sounds in this loop, while step 2 is already past and waits for the next.
TEST(StepGrid, StepTappedWhilePlayingSoundsFromTheNextPass)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    screen.Voice(0).SetAudioClip(ClickClip());
    ASSERT_TRUE(screen.StopTransport());
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 0));
    const std::int64_t start = screen.AudioClockFrames();
    ASSERT_TRUE(screen.Press("PlayButton"));
    screen.RunFrames(30); // half a second: step 4 has passed
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 2)); // already passed in this loop
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 8));
    screen.RunFrames(160);
    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    // These are steps counted from the start over all loops: 18 is step 2 of the second loop (16 +
    // 2) and 24 is its step 8.
    const std::vector<std::int64_t> expected{0, 8, 16, 18, 24};
    ASSERT_EQ(onsets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(onsets[i] + screen.RenderedOffset(), start + expected[i] * kFramesPerStepAt120 + 1) << i;
}

// Sets 1 and 2 have different patterns on the same voice, so the hits tell which set played and
// from which position.
TEST(StepGrid, PadChangedWhilePlayingKeepsTheGroupsStepPosition)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    screen.Voice(0).SetAudioClip(ClickClip());
    ASSERT_TRUE(screen.StopTransport());
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 0)); // set 1 (pad index 0): a hit on step 0
    ASSERT_TRUE(screen.Press("DRUM_PAD_2"));
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 8)); // set 2 (pad index 1): a hit on step 8
    ASSERT_TRUE(screen.Press("DRUM_PAD_1"));
    const std::int64_t start = screen.AudioClockFrames();
    ASSERT_TRUE(screen.Press("PlayButton"));
    // The change comes after step 0 of set 1 and before step 8 of set 2, so one hit from each is
    // due.
    screen.RunFrames(20); // step 2 or 3 of the first loop
    const int stepBefore = screen.Voice(0).CurrentStep();
    ASSERT_TRUE(screen.Press("DRUM_PAD_2"));
    // Choosing another set swaps the pattern under the playhead and must not move it.
    EXPECT_EQ(screen.Voice(0).CurrentStep(), stepBefore);
    EXPECT_TRUE(screen.Driver().IsPlaying());
    EXPECT_EQ(engine.CURRENT_DRUM_SET, 1);
    // In all 80 frames have passed, about 10.7 steps, so step 8 has sounded and the loop has not
    // yet wrapped to step 0.
    screen.RunFrames(60);

    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(onsets[0] + screen.RenderedOffset(), start + 1);
    // Had the change restarted the loop, this hit would come eight steps after the pad press
    // instead of eight steps after Play.
    EXPECT_EQ(onsets[1] + screen.RenderedOffset(), start + 8 * kFramesPerStepAt120 + 1)
        << "set 2's hit on step 8 of the same loop";
}
} // namespace
} // namespace wf
