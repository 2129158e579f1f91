// What a musician at a desktop or a touch screen meets beyond the taps: the keys of the keyboard,
// held value keys, the dial on the tempo readout, swipes over the grid, long patterns that follow
// the music, and the options panel's links.
#include "app/desktop_keys.h"
#include "app/grid_pager.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/drag_dial.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text_view.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// A pointer event on `target` at `at`, pressed at `downAt` (design pixels of the target).
juce::MouseEvent Pointer(juce::Component& target, juce::Point<float> at, juce::Point<float> downAt)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, {}, 1.0f, 0, 0, 0, 0, &target, &target, juce::Time::getCurrentTime(), downAt,
                            juce::Time::getCurrentTime(), 1, at != downAt);
}

bool Key(MainScreenHarness& screen, int keyCode) { return HandleMainScreenKey(screen.Screen(), juce::KeyPress(keyCode)); }

TEST(DesktopKeys, SpacePausesAndResumesThroughThePlayControl)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    ASSERT_TRUE(Key(screen, juce::KeyPress::spaceKey));
    EXPECT_FALSE(screen.Driver().IsPlaying());
    EXPECT_FALSE(screen.Engine().PLAY);
    ASSERT_TRUE(Key(screen, juce::KeyPress::spaceKey));
    EXPECT_TRUE(screen.Driver().IsPlaying());
    EXPECT_TRUE(screen.Engine().PLAY);
}

TEST(DesktopKeys, EscapeClosesTheOptionsPanelBeforeItStopsTheBeat)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    ASSERT_TRUE(screen.Press(screen::kOptionsButton));
    EXPECT_EQ(screen.Engine().option_panel_helper % 2, 0) << "open";
    HandleMainScreenBack(screen.Screen());
    screen.RunFrames(1);
    EXPECT_EQ(screen.Engine().option_panel_helper % 2, 1) << "closed";
    EXPECT_TRUE(screen.Driver().IsPlaying()) << "the first Escape only closed the panel";
    HandleMainScreenBack(screen.Screen());
    screen.RunFrames(1);
    EXPECT_FALSE(screen.Driver().IsPlaying()) << "the second is the back key";
}

TEST(TempoControls, ArrowKeysAndTheDialSetAnyWholeTempoInRange)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(Key(screen, juce::KeyPress::upKey));
    EXPECT_EQ(engine.CURRENT_TEMPO, 121);
    EXPECT_EQ(engine.TempoTv->Text(), "121");
    EXPECT_EQ(screen.Driver().bpm.load(), 121);

    auto& dial = dynamic_cast<DragDial&>(screen.Find(screen::kTempoDial));
    dial.mouseDown(Pointer(dial, {100, 100}, {100, 100}));
    dial.mouseDrag(Pointer(dial, {100, 81}, {100, 100})); // 19 px up: three steps of 6
    EXPECT_EQ(engine.CURRENT_TEMPO, 124);
    dial.mouseDrag(Pointer(dial, {100, 2000}, {100, 100})); // far down: held at the floor
    EXPECT_EQ(engine.CURRENT_TEMPO, 10);
    ASSERT_TRUE(Key(screen, juce::KeyPress::downKey));
    EXPECT_EQ(engine.CURRENT_TEMPO, 10);
}

TEST(TempoControls, AHeldPlusKeyRepeatsUntilReleasedAndKeepsItsStep)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    auto& plus = dynamic_cast<ButtonView&>(screen.Find(screen::kTempoUpButton));
    plus.mouseDown(Pointer(plus, {10, 10}, {10, 10}));
    EXPECT_EQ(engine.CURRENT_TEMPO, 130) << "the press answers at once";
    screen.RunFrames(20); // a third of a second: no repeat yet
    EXPECT_EQ(engine.CURRENT_TEMPO, 130);
    screen.RunFrames(40); // one second held
    const int held = engine.CURRENT_TEMPO;
    EXPECT_GT(held, 150);
    EXPECT_EQ(held % 10, 0) << "repeats keep the buttons' steps";
    plus.mouseUp(Pointer(plus, {10, 10}, {10, 10}));
    screen.RunFrames(30);
    EXPECT_EQ(engine.CURRENT_TEMPO, held);
}

TEST(StepGridSwipe, ASwipeStartingOnAStepLeavesItAsItWas)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    ButtonView& key = *engine.StepButtons(Group::Drums, 1)[3];
    key.mouseDown(Pointer(key, {40, 40}, {40, 40}));
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][1][3]) << "a tap answers at once";
    key.mouseDrag(Pointer(key, {10, 40}, {40, 40})); // the finger moves on: a swipe
    key.mouseUp(Pointer(key, {-60, 40}, {40, 40}));
    EXPECT_FALSE(engine.DRUM_SEQUENCE_STEPS[0][1][3]);
    EXPECT_FALSE(screen.Voice(1).sequence[3].load());
    EXPECT_EQ(engine.Seq_Active_indicator_int[0], 0);
    EXPECT_EQ(ShownImage(key), "Step_Off");

    key.mouseDown(Pointer(key, {40, 40}, {40, 40}));
    key.mouseDrag(Pointer(key, {44, 42}, {40, 40})); // a finger's wobble is still a tap
    key.mouseUp(Pointer(key, {44, 42}, {40, 40}));
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][1][3]);
}

TEST(LongPatterns, TheGridFollowsThePlayingPageUnlessMovedByHand)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    GrooveboxEngine& engine = screen.Engine();
    engine.STEP_CONTROL_BUTTON_FUNCTiON(32);
    auto& view = dynamic_cast<ScrollView&>(screen.Find(screen::kGridScroll));
    GridPager& pager = *view.GetComponent<GridPager>();
    // Run into the second bar: the grid turns the page with the music.
    for (int i = 0; i < 600 && engine.GET_CURRENT_STEP() <= 18; ++i)
        screen.RunFrames(1);
    screen.RunFrames(1);
    EXPECT_EQ(pager.ShownPage(), 1);
    EXPECT_EQ(view.HorizontalOffset(), view.ContentWidth() - view.getWidth()) << "a whole page of keys";

    // The musician looks back at the first bar: the grid stays there for a while.
    ASSERT_TRUE(Key(screen, juce::KeyPress::leftKey));
    EXPECT_EQ(pager.ShownPage(), 0);
    screen.RunFrames(60);
    EXPECT_EQ(pager.ShownPage(), 0);
    // Later it follows the music again (the second bar comes round every two seconds).
    screen.RunFrames(static_cast<int>(GridPager::kHandScrollHold * 60) + 150);
    bool followed = false;
    for (int i = 0; i < 150 && !followed; ++i)
    {
        screen.RunFrames(1);
        followed = pager.ShownPage() == 1;
    }
    EXPECT_TRUE(followed);
}

TEST(LongPatterns, AScrollByHandSettlesOnABeatSoNoKeyIsHalfCut)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    screen.Engine().STEP_CONTROL_BUTTON_FUNCTiON(64);
    screen.RunFrames(1);
    auto& view = dynamic_cast<ScrollView&>(screen.Find(screen::kGridScroll));
    view.SetHorizontalOffset(930); // a swipe left it between keys
    screen.RunFrames(10);
    EXPECT_EQ(view.HorizontalOffset(), 824) << "the start of step 9 (beat 3)";
}

TEST(OptionsLinks, AnUnconfiguredLinkIsNotShownAndTheOthersCloseUp)
{
    MainScreenHarness screen;
    screen.Engine().PromoAppAUrl.clear();
    const float promoAAt = screen.Find(screen::kPromoAButton).Layout().top;
    screen.RunFrames(1);
    EXPECT_FALSE(screen.Find(screen::kPromoAButton).Shown());
    EXPECT_TRUE(screen.Find(screen::kPromoBButton).Shown());
    EXPECT_EQ(screen.Find(screen::kPromoBButton).Layout().top, promoAAt);
}

TEST(OptionsLinks, ALinkThatCanNotOpenSaysSoOnTheScreen)
{
    MainScreenHarness screen;
    screen.Engine().PromoAppBUrl = "not a web address";
    screen.RunFrames(1);
    ASSERT_TRUE(screen.Press(screen::kOptionsButton));
    screen.RunFrames(30);
    ASSERT_TRUE(screen.Press(screen::kPromoBButton));
    auto& notice = dynamic_cast<TextView&>(screen.Find(screen::kNotice));
    EXPECT_TRUE(notice.Shown());
    EXPECT_NE(notice.Text().find("browser"), std::string::npos);
    screen.RunFrames(5 * 60);
    EXPECT_FALSE(notice.Shown()) << "the notice goes after a few seconds";
}
} // namespace
} // namespace wf
