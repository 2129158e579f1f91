// The tutorial on the real main screen: the prompt 1.5 s after the start and its count kept across
// starts, the tour's pages in order with each page's try key working its control, the closing hint,
// and a decline that puts the demonstration beat only into an empty drum set.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/frame/frame_loop.h"
#include "platform/preferences.h"
#include "platform/screen/button_view.h"
#include "platform/screen/screen_object.h"
#include "shell/tutorial.h"
#include "support/main_screen_harness.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace wf
{
namespace
{
// Frames of the harness's 60 per second.
constexpr int kPromptFrames = 92; // 1.53 s

// Pages are numbered from 1; page 0 is what ShownPage gives when no page is shown.
std::string Page(int page)
{
    return std::string(screen::kTutorialPagePrefix) + std::to_string(page);
}

bool HasObject(const MainScreenHarness& screen, std::string_view name)
{
    return screen.Screen().FindByName(name) != nullptr;
}

Tutorial& TutorialOf(MainScreenHarness& screen)
{
    // Engine and tutorial are components of the same object, so the engine's owner leads to the
    // tutorial.
    Tutorial* tutorial = screen.Engine().Owner().GetComponent<Tutorial>();
    EXPECT_NE(tutorial, nullptr);
    return *tutorial;
}

// Presses a key of the page shown now.
bool PressOnPage(MainScreenHarness& screen, int page, std::string_view key)
{
    // The pages use the same key names, so the search starts at the page and not at the whole
    // screen. The cast gives null both for a missing object and for one that is no button, and the
    // function then returns false without pressing.
    auto* button = dynamic_cast<ButtonView*>(screen.Find(Page(page)).FindByName(key));
    EXPECT_NE(button, nullptr) << key << " on page " << page;
    return button != nullptr && screen.Press(*button);
}

// Reads the drum set that is current at the time of the call; row and step count from 0.
bool DrumStep(MainScreenHarness& screen, int row, int step)
{
    GrooveboxEngine& e = screen.Engine();
    return e.DRUM_SEQUENCE_STEPS[static_cast<std::size_t>(e.CURRENT_DRUM_SET)][static_cast<std::size_t>(row)]
                                [static_cast<std::size_t>(step)];
}

// Counts the whole grid of the current set, which lets a test prove that no step beyond the
// expected ones was switched on.
int StepsOn(MainScreenHarness& screen)
{
    int on = 0;
    for (int row = 0; row < kRows; ++row)
        for (int step = 0; step < kSteps; ++step)
            on += DrumStep(screen, row, step) ? 1 : 0;
    return on;
}

// Starts the screen and waits for the prompt; then presses its yes key when asked.
void OpenTour(MainScreenHarness& screen)
{
    screen.RunFrames(kPromptFrames);
    // A failed assertion leaves this helper only. The calling test goes on, and its own checks on
    // the pages then fail as well.
    ASSERT_TRUE(screen.Press(screen::kTutorialYes));
    screen.RunFrames(1);
}
} // namespace

TEST(TutorialPrompt, ComesAfterOneAndAHalfSecondsAndItsCountIsSaved)
{
    MainScreenHarness screen;
    // The prompt is due at frame 90, so 80 frames are too few and 92 leave two to spare.
    screen.RunFrames(80); // 1.33 s
    EXPECT_FALSE(HasObject(screen, screen::kTutorialPrompt));
    // Noted just before the prompt comes, so that earlier saves cannot satisfy the check below.
    const int savesBefore = screen.Store().saves;
    screen.RunFrames(kPromptFrames - 80);
    EXPECT_TRUE(HasObject(screen, screen::kTutorialPrompt));
    EXPECT_EQ(screen.Store().GetInt("ASKTUT"), 1);
    EXPECT_GT(screen.Store().saves, savesBefore) << "the showing is saved, not only counted";
}

TEST(TutorialPrompt, UnansweredComesAtTheFirstThreeStartsOnly)
{
    int asked = 0;
    for (int start = 1; start <= 4; ++start)
    {
        // What the last start saved is what this start finds.
        MainScreenHarness screen({{"ASKTUT", asked}});
        screen.RunFrames(kPromptFrames);
        EXPECT_EQ(HasObject(screen, screen::kTutorialPrompt), start <= 3) << "start " << start;
        // Over the four starts the stored count runs 1, 2, 3, 3: the fourth finds 3, shows nothing
        // and leaves it alone.
        asked = screen.Store().GetInt("ASKTUT");
        EXPECT_EQ(asked, std::min(start, 3)) << "start " << start;
    }
}

TEST(TutorialPrompt, ItsCountAndItsAnswerAreOnDiskForTheNextStart)
{
    test::TempFolder folder;
    const auto file = folder.Path() / "preferences.db";
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60)};
    for (int start = 1; start <= 4; ++start)
    {
        // Each start opens the store afresh, so only what was saved carries over.
        Preferences store(file);
        ScreenObject screen{"MainScreen"};
        auto& controller = screen.AddChild<ScreenObject>(std::string(screen::kControllerObject));
        // The tutorial is given a pointer to the store. The store is declared before the screen,
        // so it is destroyed after it and the pointer stays good for the screen's whole life.
        auto& tutorial = AddTutorial(controller.AddComponent<GrooveboxEngine>(), &store);
        // Called directly, so no frames have to pass before the prompt.
        tutorial.ASK_FOR_TUTORiAL();
        EXPECT_EQ(screen.FindByName(screen::kTutorialPrompt) != nullptr, start <= 3) << "start " << start;
        // The third start's answer is on disk too.
        if (start == 3) tutorial.NO();
    }
    // Opened once more after the loop, so the value is read from the file; the fourth start must
    // not have replaced the answer with a count.
    EXPECT_EQ(Preferences(file).GetInt("ASKTUT"), Tutorial::kAnswered);
}

class TutorialAnswer : public ::testing::TestWithParam<std::string_view>
{
};

TEST_P(TutorialAnswer, EndsThePromptingForGood)
{
    // Lives outside the block so that the value survives the first screen, which is gone before
    // the next one starts.
    int stored = 0;
    {
        MainScreenHarness screen;
        screen.RunFrames(kPromptFrames);
        ASSERT_TRUE(screen.Press(GetParam()));
        // 12 frames are 0.2 s, a little more than the time the prompt lingers.
        screen.RunFrames(12); // the prompt lingers 0.15 s
        EXPECT_FALSE(HasObject(screen, screen::kTutorialPrompt));
        stored = screen.Store().GetInt("ASKTUT");
        EXPECT_EQ(stored, Tutorial::kAnswered);
    }
    MainScreenHarness next({{"ASKTUT", stored}});
    next.RunFrames(kPromptFrames);
    EXPECT_FALSE(HasObject(next, screen::kTutorialPrompt));
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, TutorialAnswer,
                         ::testing::Values(screen::kTutorialYes, screen::kTutorialNo));

TEST(TutorialTour, PagesComeInOrderAndEachTryKeyWorksItsControl)
{
    MainScreenHarness screen;
    // Stopped first because the second page's check, "playing", must be false until its try key is
    // pressed.
    ASSERT_TRUE(screen.StopTransport());
    OpenTour(screen);
    GrooveboxEngine& e = screen.Engine();
    Tutorial& tutorial = TutorialOf(screen);
    // Taken before the first page, since pages 5 and 9 each add two steps and are checked against
    // this starting number.
    const int steps = e.CURRENT_STEP_QUANTiTY;

    // What a page's try key must bring about. It is tested before and after the press, so neither
    // a key that does nothing nor a state that was already there can pass.
    struct Check
    {
        const char* what;
        std::function<bool()> reached;
    };
    // Tells only that the listed steps are on. The totals from StepsOn rule out extra ones: 4 for
    // the kick, 4 + 2 = 6 with the snare, 6 + 8 = 14 with the hi-hat.
    const auto row = [&screen](int r, std::initializer_list<int> on)
    {
        for (int step : on)
            if (!DrumStep(screen, r, step)) return false;
        return true;
    };
    const Check checks[] = {
        {"kick steps",
         [&] {
             return row(0, {0, 4, 8, 12}) && StepsOn(screen) == 4;
         }},
        {"playing", [&] { return screen.Driver().IsPlaying() && e.PLAY; }},
        {"snare steps",
         [&] {
             return row(1, {4, 12}) && StepsOn(screen) == 6;
         }},
        {"hi-hat steps",
         [&] {
             return row(2, {0, 2, 4, 6, 8, 10, 12, 14}) && StepsOn(screen) == 14;
         }},
        {"two more steps", [&] { return e.CURRENT_STEP_QUANTiTY == steps + 2; }},
        {"effects panel open", [&] { return e.FX_ON && screen.Find(screen::kEffectsPanel).Shown(); }},
        {"reverb on the kick", [&] { return e.CurrentEffectSlot() == 0 && e.REVERB_ON_VALUES[0]; }},
        {"effects panel closed", [&] { return !screen.Find(screen::kEffectsPanel).Shown(); }},
        {"two more steps again", [&] { return e.CURRENT_STEP_QUANTiTY == steps + 4; }},
        {"stopped", [&] { return !screen.Driver().IsPlaying() && !e.PLAY; }},
    };
    // Keeps the indexing below within the array: a page added to the tour without a check here
    // stops the test at this line.
    ASSERT_EQ(std::size(checks), static_cast<std::size_t>(Tutorial::PageCount()));
    for (int page = 1; page <= Tutorial::PageCount(); ++page)
    {
        const Check& check = checks[page - 1];
        EXPECT_EQ(tutorial.ShownPage(), page);
        // The pages build on one another. Page 8 can only find the effects panel open because page
        // 6 opened it, so the order of the checks has to follow the order of the pages.
        EXPECT_FALSE(check.reached()) << check.what << " before page " << page << "'s try key";
        ASSERT_TRUE(PressOnPage(screen, page, screen::kTutorialTry)) << "page " << page;
        screen.RunFrames(3);
        EXPECT_TRUE(check.reached()) << check.what << " on page " << page;
        ASSERT_TRUE(PressOnPage(screen, page, screen::kTutorialNext));
    }
    EXPECT_EQ(tutorial.ShownPage(), 0);
    EXPECT_TRUE(HasObject(screen, screen::kTutorialEnd));
    EXPECT_FALSE(e.REVERB_ON_VALUES[0]) << "the reverb the tour switched on is off again";
    screen.RunFrames(140); // 2.33 s
    EXPECT_FALSE(HasObject(screen, screen::kTutorialCanvas));
}

TEST(TutorialTour, TheKickTheTourPlacesIsHeard)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.StopTransport());
    OpenTour(screen);
    ASSERT_TRUE(PressOnPage(screen, 1, screen::kTutorialTry));
    ASSERT_TRUE(PressOnPage(screen, 1, screen::kTutorialNext));
    // Drops the sound rendered so far, so that position 0 lies at the start of playing and the
    // kick times below can be counted from it.
    screen.ClearRendered();
    ASSERT_TRUE(PressOnPage(screen, 2, screen::kTutorialTry));
    screen.RunFrames(130); // 2.2 s: a bar of 16 steps at 120 bpm is 2 s, a kick every 0.5 s
    // Half a second in sample frames: the kicks lie four steps apart, a quarter of the two-second
    // bar.
    const std::int64_t kickEvery = static_cast<std::int64_t>(MainScreenHarness::kSampleRate / 2);
    // A tenth of the distance between kicks, 50 ms. It is the stretch measured at each kick and
    // again just before the next one.
    const std::int64_t window = kickEvery / 10;
    const auto& mix = screen.Rendered();
    const int channels = MainScreenHarness::kChannels;
    // Looks at 0, 0.5, 1.0 and 1.5 s. The last window ends at 2.0 s, inside the 2.17 s that were
    // rendered.
    for (std::int64_t at = 0; at < 4 * kickEvery; at += kickEvery)
    {
        EXPECT_GT(PeakLevel(mix, channels, at, at + window), 0.1f) << "a kick at frame " << at;
        // Between the kicks only their tails: the grid adds no other sound.
        EXPECT_LT(PeakLevel(mix, channels, at + kickEvery - window, at + kickEvery),
                  0.5f * PeakLevel(mix, channels, at, at + window));
    }
}

TEST(TutorialTour, CloseShowsTheHintOnceAndLeavesTheUsersReverb)
{
    MainScreenHarness screen;
    OpenTour(screen);
    GrooveboxEngine& e = screen.Engine();
    // The user's own reverb on the snare row, switched on outside the tour.
    e.FX_ROW_BUTTON(2);
    e.REVERB_ON_OFF();
    ASSERT_TRUE(e.REVERB_ON_VALUES[1]);
    ASSERT_TRUE(PressOnPage(screen, 1, screen::kTutorialClose));
    screen.RunFrames(1);
    EXPECT_FALSE(HasObject(screen, screen::kTutorialCanvas));
    EXPECT_TRUE(HasObject(screen, screen::kTutorialHint));
    EXPECT_EQ(screen.Store().GetInt("Second"), 1);
    // The tour's own reverb belongs to index 0. Closing may undo that one but must not clear the
    // other rows.
    EXPECT_TRUE(e.REVERB_ON_VALUES[1]);
}

TEST(TutorialTour, TheOptionsPanelKeyOpensItAgain)
{
    // With the answer already stored no prompt appears, so the tour can only have been opened by
    // the panel's key.
    MainScreenHarness screen({{"ASKTUT", Tutorial::kAnswered}});
    screen.RunFrames(kPromptFrames);
    EXPECT_FALSE(HasObject(screen, screen::kTutorialPrompt));
    ASSERT_TRUE(screen.Press(screen::kOptionsButton));
    screen.RunFrames(30);
    ASSERT_TRUE(screen.Press(screen::kTutorialButton));
    screen.RunFrames(30);
    EXPECT_EQ(TutorialOf(screen).ShownPage(), 1);
    // The helper's parity tells the panel's state, and odd means closed.
    EXPECT_EQ(screen.Engine().option_panel_helper % 2, 1) << "the options panel closed for the tour";
}

// Whether a step is set by hand before the prompt is declined; a single one is enough to make the
// set count as not empty.
struct DeclineCase
{
    const char* name;
    bool userBeat;
};

class TutorialDecline : public ::testing::TestWithParam<DeclineCase>
{
};

TEST_P(TutorialDecline, PlaysAndShowsHintsAndFillsOnlyAnEmptySet)
{
    MainScreenHarness screen;
    screen.RunFrames(30);
    if (GetParam().userBeat)
    {
        ASSERT_TRUE(screen.PressStep(Group::Drums, 4, 3));
    }
    // The comparison further down covers the drum sets together, not just the current one, so a
    // beat written into another set would be noticed too.
    const auto before = screen.Engine().DRUM_SEQUENCE_STEPS;
    // The 30 frames already run are taken off, so the prompt still comes within 92 frames of the
    // start.
    screen.RunFrames(kPromptFrames - 30);
    ASSERT_TRUE(screen.Press(screen::kTutorialNo));
    screen.RunFrames(1);
    if (GetParam().userBeat)
    {
        EXPECT_EQ(screen.Engine().DRUM_SEQUENCE_STEPS, before) << "the user's beat is left alone";
    }
    else
    {
        // The same total as the tour's three rows: 4 + 2 + 8.
        EXPECT_EQ(StepsOn(screen), 14) << "kick, snare and hi-hat of the demonstration beat";
        EXPECT_TRUE(DrumStep(screen, 0, 0) && DrumStep(screen, 1, 4) && DrumStep(screen, 2, 2));
    }
    EXPECT_TRUE(screen.Driver().IsPlaying());
    EXPECT_TRUE(HasObject(screen, screen::kTutorialHint));
    // This hint comes later than the first: absent one frame after the answer, there after another
    // 4.5 s.
    EXPECT_FALSE(HasObject(screen, screen::kTutorialStepsHint));
    screen.RunFrames(270); // 4.5 s
    EXPECT_TRUE(HasObject(screen, screen::kTutorialStepsHint));
}

INSTANTIATE_TEST_SUITE_P(Beats, TutorialDecline,
                         ::testing::Values(DeclineCase{"EmptyBeat", false}, DeclineCase{"UsersBeat", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace wf
