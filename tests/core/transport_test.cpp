// The transport as the user meets it on the real screen: play, pause, stop and the back key, the
// tempo buttons, the step lights and the step clocks.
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
enum class Action
{
    Play,
    Stop,
    Back
};

// Where the kick voice's step stands after the last action.
enum class StepAfter
{
    // Checked twice, so a voice that jumps to 0 and goes on running does not pass.
    Reset,    // back at 0 and staying there
    Kept,     // held where it was
    FromZero, // running again from step 0
    Resumed   // running again from the step it was paused at
};

// A sequence of actions and the state expected after the last one. The field playing is what the
// driver does, while PLAY and STOPPED are the engine's own flags, which need not agree with it.
struct TransportCase
{
    const char* name;
    // At least one action is needed, because the last one is always taken from the list.
    std::vector<Action> actions;
    bool playing;
    bool PLAY;
    bool STOPPED;
    StepAfter step;
};

class Transport : public ::testing::TestWithParam<TransportCase>
{
};

// Carries out one action. It returns void because the fatal assertions inside it can be used only
// in such a function.
void Do(MainScreenHarness& screen, Action action)
{
    switch (action)
    {
    case Action::Play: ASSERT_TRUE(screen.Press("PlayButton")); break;
    case Action::Stop: ASSERT_TRUE(screen.Press("StopButton")); break;
    case Action::Back:
        // The key is followed by a frame so that the screen has handled it before the state is
        // read.
        screen.BackKey();
        screen.RunFrames(1);
        break;
    }
}

TEST_P(Transport, ControlsMoveTheVoicesAndFlagsAsTheTableSays)
{
    const TransportCase c = GetParam();
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    screen.RunFrames(20);
    GrooveboxEngine& engine = screen.Engine();
    Sequencer& kick = screen.Voice(0);

    // All actions but the last are preparation. The frames after each let the beat move on, or
    // show that it is held, before the next.
    for (std::size_t i = 0; i + 1 < c.actions.size(); ++i)
    {
        Do(screen, c.actions[i]);
        screen.RunFrames(10);
    }
    // Read just before the last action, this is the position that a pause must hold and a resume
    // must continue from.
    const int before = kick.CurrentStep();
    // At step 0, held and reset would look the same, and so would resumed and started from zero.
    if (c.step == StepAfter::Kept || c.step == StepAfter::Resumed)
    {
        ASSERT_GT(before, 0);
    }
    Do(screen, c.actions.back());

    EXPECT_EQ(screen.Driver().IsPlaying(), c.playing);
    EXPECT_EQ(engine.PLAY, c.PLAY);
    EXPECT_EQ(engine.STOPPED, c.STOPPED);
    // Every key shows the state it stands for from the first frame: playing, paused or stopped.
    const bool paused = !c.PLAY && !c.STOPPED && !c.playing && c.step == StepAfter::Kept;
    screen.RunFrames(1);
    // Pausing and stopping a running beat leave the same flags, so the table's step result tells
    // them apart: a kept step expects the paused image, a reset one the off image.
    EXPECT_EQ(ShownImage(*engine.PlayButton), c.playing ? "LBtn_ON" : paused ? "LBtn_PAUSED" : "LBtn_OFF");
    // STOPPED alone does not light the key. After two back presses the flag is still set, but the
    // beat is running and the key must be off.
    EXPECT_EQ(ShownImage(*engine.StopButton), c.STOPPED && !c.playing ? "LBtn_ON" : "LBtn_OFF");
    switch (c.step)
    {
    case StepAfter::Reset:
        EXPECT_EQ(kick.CurrentStep(), 0);
        // Half a second is four steps at 120 bpm, so a voice that still ran would have moved.
        screen.RunFrames(30);
        EXPECT_EQ(kick.CurrentStep(), 0);
        break;
    case StepAfter::Kept:
        screen.RunFrames(30);
        EXPECT_EQ(kick.CurrentStep(), before);
        break;
    case StepAfter::FromZero:
        screen.RunFrames(1);
        // The counter moves on as a step fires, so it reads 1 as soon as step 0 has played. The
        // frames run so far are well short of a second step.
        EXPECT_EQ(kick.CurrentStep(), 1);
        break;
    case StepAfter::Resumed:
        screen.RunFrames(1);
        // A beat paused at step 3 reads 4 here, because the next step fires right after the
        // resume.
        EXPECT_EQ(kick.CurrentStep(), before + 1);
        break;
    }
    // The voices keep their own counters, so a control that missed one of them would let the rows
    // drift apart.
    for (int v = 0; v < 18; ++v)
        EXPECT_EQ(screen.Voice(v).CurrentStep(), kick.CurrentStep()) << "voice " << v << " in step with the kick";
}

// Stop resets a running beat, but on a paused one it keeps the step, and Play then resumes from
// there. The back key toggles: the second press starts the beat from zero without going through
// Play, so PLAY stays false and STOPPED stays true.
INSTANTIATE_TEST_SUITE_P(
    Table, Transport,
    ::testing::Values(
        TransportCase{"PlayWhilePlayingPauses", {Action::Play}, false, false, false, StepAfter::Kept},
        TransportCase{"PlayWhilePausedResumes", {Action::Play, Action::Play}, true, true, false, StepAfter::Resumed},
        // Stop flips its flag, and the transport's own stop report flips it back: both show off.
        TransportCase{"StopWhilePlayingResets", {Action::Stop}, false, false, false, StepAfter::Reset},
        TransportCase{"PlayAfterStopStartsAtZero", {Action::Stop, Action::Play}, true, true, false,
                      StepAfter::FromZero},
        TransportCase{"StopWhilePausedKeepsTheStep", {Action::Play, Action::Stop}, false, false, true, StepAfter::Kept},
        TransportCase{"PlayAfterPausedStopResumes", {Action::Play, Action::Stop, Action::Play}, true, true, false,
                      StepAfter::Resumed},
        TransportCase{"BackKeyStops", {Action::Back}, false, false, false, StepAfter::Reset},
        TransportCase{"BackKeyTwiceStartsAgainFromZero", {Action::Back, Action::Back}, true, false, true,
                      StepAfter::FromZero}),
    [](const auto& info) { return std::string(info.param.name); });

// The lights go out within the press itself. The next frame draws them from the voice's position,
// which is 0 after a stop, so the first one comes back.
TEST(TransportLights, StopClearsTheLightsAndLightZeroReturnsAtTheNextFrame)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    screen.RunFrames(40);
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.Press("StopButton"));
    // No frame is run before this loop, as a frame would light the first one again.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(i)]), "Led_Off") << i;
    screen.RunFrames(1);
    EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[0]), "Led_On");
}

TEST(TransportLights, LightsRunWithTheKickAndTheLastGoesOutWhenTheLoopWraps)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    GrooveboxEngine& engine = screen.Engine();
    int seen = 0, wraps = 0;
    // Remembers the last step seen, so that each step is checked once although it stays for
    // several frames.
    int last = screen.Voice(0).CurrentStep();
    for (int frame = 0; frame < 270; ++frame) // two loops and a quarter
    {
        // A frame shows the step that the audio rendered before it reached.
        const int step = screen.Voice(0).CurrentStep();
        screen.RunFrames(1);
        // A step lasts 7.5 frames at 120 bpm, so most frames bring no change.
        if (step == last)
            continue;
        ++seen;
        // At step 16 the light is number 15, and at step 1, after the wrap, it is number 0.
        EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(step - 1)]), "Led_On") << step;
        // Step 1 has no light before it in the row. The one that must go out is the last, since
        // step - 2 would be -1.
        if (step == 1)
        {
            ++wraps;
            EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[15]), "Led_Off");
        }
        else
        {
            EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(step - 2)]), "Led_Off");
        }
        last = step;
    }
    // The run of 4.5 seconds holds about 36 steps. The bound of two full loops leaves room for
    // where the count begins.
    EXPECT_GE(seen, 32);
    EXPECT_EQ(wraps, 2);
}

TEST(TransportClocks, ClockOfAnActiveSetFollowsTheLoopAndAnIdleOneKeepsItsFill)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // The step on row 1 makes drum set 1 active, which is what lets its clock move.
    ASSERT_TRUE(screen.PressStep(Group::Drums, 1, 0));
    ASSERT_TRUE(screen.RunUntilPlaying());
    // 0.37 is not a multiple of a sixteenth, so it cannot be mistaken for a position in the loop.
    engine.Seq_Clock[4]->SetFillAmount(0.37f); // bass set 1: no on-step
    for (int i = 0; i < 5; ++i)
    {
        // Seventeen frames are a little over two steps, so each reading finds the clock at a new
        // place.
        screen.RunFrames(17);
        const float loop = static_cast<float>(screen.Voice(0).CurrentStep()) / 16.0f;
        // The clock shows the share of the loop played: step 4 of 16 fills a quarter.
        EXPECT_NEAR(engine.Seq_Clock[0]->FillAmount(), loop, 0.02f);
        EXPECT_FLOAT_EQ(engine.Seq_Clock[4]->FillAmount(), 0.37f);
    }
}

// Presses of the two tempo buttons, ups first, and the tempo they must lead to from the starting
// 120.
struct TempoCase
{
    int ups;
    int downs;
    int expected;
};

class Tempo : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P(Tempo, ButtonsStepByTenWithinTenAndTwoHundredForty)
{
    const TempoCase c = GetParam();
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    GrooveboxEngine& engine = screen.Engine();
    for (int i = 0; i < c.ups; ++i)
        ASSERT_TRUE(screen.Press("TempoUpButton"));
    for (int i = 0; i < c.downs; ++i)
        ASSERT_TRUE(screen.Press("TempoDownButton"));
    // The tempo is held by the engine, the label, the driver and every voice, and all of them must
    // agree after the last press.
    EXPECT_EQ(engine.CURRENT_TEMPO, c.expected);
    EXPECT_EQ(engine.TempoTv->Text(), std::to_string(c.expected));
    EXPECT_EQ(screen.Driver().bpm.load(), c.expected);
    for (int v = 0; v < 18; ++v)
        EXPECT_EQ(screen.Voice(v).bpm.load(), c.expected) << "voice " << v << " hears the tempo at its next block";
}

// Twelve presses up reach 240 and the thirteenth changes nothing. With 13 up and 1 down the result
// is 230, so presses beyond the limit are not saved up. Eleven down reach 10, and a twelfth stays
// there.
INSTANTIATE_TEST_SUITE_P(Presses, Tempo,
                         ::testing::Values(TempoCase{2, 0, 140}, TempoCase{12, 0, 240}, TempoCase{13, 0, 240},
                                           TempoCase{0, 11, 10}, TempoCase{0, 12, 10}, TempoCase{13, 1, 230},
                                           TempoCase{0, 0, 120}),
                         [](const auto& info) {
                             return "Up" + std::to_string(info.param.ups) + "Down" + std::to_string(info.param.downs);
                         });

TEST(TempoChange, ClearsTheLightsAndTheNewTempoIsHeardAtOnce)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    screen.Voice(0).SetAudioClip(ClickClip());
    // Every step is on, so the distance between neighbouring hits is the length of one step.
    for (int s = 0; s < 16; ++s)
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, s));
    ASSERT_TRUE(screen.RunUntilPlaying());
    screen.RunFrames(30);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(screen.Press("TempoUpButton")); // 160 bpm: 4500 frames a step
    // The tempo change clears the lights during the press, before another frame can draw them.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(i)]), "Led_Off") << i;
    // Drops what was rendered at the old tempo, so that only hits after the change are measured.
    screen.ClearRendered();
    screen.RunFrames(60);
    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.05f, 100);
    ASSERT_GE(onsets.size(), 4u);
    // The gap between the first two hits is not checked. From the third hit on, each must come
    // 4500 frames after the one before.
    for (std::size_t i = 2; i < onsets.size(); ++i)
        EXPECT_EQ(onsets[i] - onsets[i - 1], 4500) << i;
}

TEST(TempoRestore, StoredTempoIsSnappedOntoTheButtonsSteps)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // A value goes to the nearest ten and is then held between 10 and 240: 94 becomes 90, 96
    // becomes 100, and 999 becomes 240. Zero and negative results end at 10.
    const std::pair<int, int> cases[] = {{90, 90}, {94, 90}, {96, 100}, {5, 10}, {999, 240}, {-40, 10}};
    for (auto [stored, expected] : cases)
    {
        // The same engine takes all the values in turn, so each result must depend on the new
        // value alone and not on the tempo before it.
        engine.SET_TEMPO(stored);
        EXPECT_EQ(engine.CURRENT_TEMPO, expected) << stored;
        EXPECT_EQ(screen.Driver().bpm.load(), expected) << stored;
        EXPECT_EQ(engine.TempoTv->Text(), std::to_string(expected)) << stored;
    }
}
} // namespace
} // namespace wf

namespace wf
{
namespace
{
// The Play key must be lit before the transport is known to run. An unlit key would invite a
// press, and a press on a running beat pauses it.
TEST(TransportKeys, PlayIsLitFromTheFirstFrameAsTheBeatStartsByItself)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    EXPECT_EQ(ShownImage(*engine.PlayButton), "LBtn_ON");
    EXPECT_EQ(ShownImage(*engine.StopButton), "LBtn_OFF");
    // The key is read again once the beat runs, so the start itself must not switch it off.
    ASSERT_TRUE(screen.RunUntilPlaying());
    EXPECT_EQ(ShownImage(*engine.PlayButton), "LBtn_ON");
}
} // namespace
} // namespace wf
