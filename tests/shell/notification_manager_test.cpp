// The reminders at each start of the main screen, on a manual frame clock and a manual wall clock:
// the earlier schedule cancelled at once and three new reminders two seconds later in the desktop's
// language, the options key's switch, and on a desktop the login entry and the hand-over with a
// delivering run.
#include "core/screen_contract.h"
#include "locale_environment.h"
#include "platform/frame/frame_loop.h"
#include "platform/preference_store.h"
#include "platform/screen/button_view.h"
#include "shell/notification_manager.h"
#include "shell/reminders_autostart.h"
#include "shell/reminders_schedule.h"
#include "support/main_screen_harness.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace wf
{
namespace
{
// Runs the reminders component through simulated frames and compares what it leaves in the
// preference store with dates worked out by hand. Start adds a manager to the fixture's screen,
// the loop's frames carry it through its wait, and Pending reads the result back. Running frames
// does not move `now`, so due times compare exactly, and a test that needs a later day changes
// `now` itself. Passing Desktop() to Start brings in the login entry, the immediate saves and the
// guard shared with a delivering run.
constexpr std::int64_t kDay = ReminderSchedule::kDay;
constexpr int kFramesPerSecond = 60;

class NotificationManagerTest : public ::testing::Test
{
  protected:
    // Starts the main screen's reminders as the app does at `now`.
    NotificationManager& Start(std::optional<ReminderDesktop> desktop = std::nullopt)
    {
        // The clock lambda reads the fixture's `now` at each call, so a test may move the time
        // after the manager exists.
        auto& manager = screen.AddComponent<NotificationManager>(
            &store, std::move(desktop), [this] { return now; }, 7u);
        manager.remindersKey = &key;
        return manager;
    }
    // Builds a new ReminderSchedule over the same store, so it shows what was really written there
    // and not what a manager remembers.
    std::vector<Reminder> Pending() { return ReminderSchedule(store).Pending(); }
    ReminderDesktop Desktop()
    {
        // Only composes paths; tests that pass this to Start create the data folder first. The
        // space and the dollar sign make the login entry's quoting matter.
        return {folder / "data $HOME", folder / "config" / "autostart", folder / "bin" / "wubforge"};
    }
    std::filesystem::path Entry() { return folder / "config" / "autostart" / kReminderAutostartName; }

    // Member order counts: the locale is set before the members below are built and put back after
    // they are gone. With LC_ALL and LC_MESSAGES unset, LANG alone decides the language.
    test::LocaleEnvironment locale{nullptr, nullptr, "en_US.UTF-8"};
    test::TempFolder folder;
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / kFramesPerSecond)};
    // Declared before `screen` because managers are given its address; it is destroyed after the
    // screen.
    MemoryPreferenceStore store;
    ScreenObject screen{"MainScreen"};
    ButtonView& key = screen.AddChild<ButtonView>("RemindersButton");
    std::int64_t now = 1'760'000'000;
};

TEST_F(NotificationManagerTest, AStartCancelsAtOnceAndSchedulesThreeTwoSecondsLater)
{
    const int old[] = {0, 1, 2};
    // Scheduled three days back, with delays of 2, 7 and 14 days: the first reminder is a day
    // overdue and the others lie ahead, so the cancelling has to remove both kinds.
    ReminderSchedule(store).ScheduleThree(now - 3 * kDay, MessagesEnglish, old);
    Start();
    loop.RunFrame();
    EXPECT_TRUE(Pending().empty()) << "the reminders of the last start are gone at once";
    // With the frame above this makes 119 frames, or 1.98 seconds. The two after it reach 121,
    // just past the two seconds.
    loop.RunFrames(2 * kFramesPerSecond - 2);
    EXPECT_TRUE(Pending().empty()) << "not before two seconds";
    loop.RunFrames(2);
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 3u);
    std::set<std::string> titles;
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(pending[k].due, now + ReminderSchedule::kDelayDays[k] * kDay);
        titles.insert(pending[k].title);
    }
    EXPECT_EQ(titles.size(), 3u) << "three different rows";
    EXPECT_EQ(key.Label(), "Reminders: on");
}

TEST_F(NotificationManagerTest, LeavingWithinTwoSecondsLeavesNothingWaiting)
{
    const int old[] = {0, 1, 2};
    ReminderSchedule(store).ScheduleThree(now - kDay, MessagesEnglish, old);
    NotificationManager& manager = Start();
    loop.RunFrames(kFramesPerSecond);
    // Removed after one second, when the old reminders are cancelled but the new ones not yet
    // written. The three seconds that follow would expose a wait that outlived its component.
    screen.RemoveComponent(manager);
    loop.RunFrames(3 * kFramesPerSecond);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(NotificationManagerTest, ASecondStartADayLaterTimesAllThreeFromIt)
{
    NotificationManager& first = Start();
    loop.RunFrames(3 * kFramesPerSecond);
    screen.RemoveComponent(first);
    loop.RunFrame();
    // Moved only after the first manager has scheduled. Reminders left over from that start would
    // be due at now + 1 day and now + 13 days, not at the 2 and 14 expected below.
    now += kDay;
    Start();
    loop.RunFrames(3 * kFramesPerSecond);
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].due, now + 2 * kDay);
    EXPECT_EQ(pending[2].due, now + 14 * kDay);
}

struct LanguageCase
{
    const char* lang;
    const ReminderTable* table;
};

// Adds WithParamInterface instead of deriving from TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's.
class NotificationManagerLanguage : public NotificationManagerTest,
                                    public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(NotificationManagerLanguage, TakesItsWordsFromTheTableOfLang)
{
    // Has to come before Start, so that the manager finds this language when it picks its table.
    locale.Set(nullptr, nullptr, GetParam().lang);
    Start();
    loop.RunFrames(3 * kFramesPerSecond);
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 3u);
    for (const Reminder& reminder : pending)
    {
        const auto& table = *GetParam().table;
        // The manager picks the rows, so any row will do, but title and text must match within the
        // same one; a title paired with another row's text fails.
        EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                [&](const ReminderMessage& m)
                                { return m.title == reminder.title && m.text == reminder.text; }))
            << reminder.title;
    }
}

// The German case expects the English table and so covers the fallback. The first two letters name
// each case, so a second entry for the same language would clash.
INSTANTIATE_TEST_SUITE_P(Languages, NotificationManagerLanguage,
                         ::testing::Values(LanguageCase{"af_ZA.UTF-8", &MessagesAfrikaans},
                                           LanguageCase{"tr_TR.UTF-8", &MessagesTurkish},
                                           LanguageCase{"de_DE.UTF-8", &MessagesEnglish}),
                         [](const auto& info) { return std::string(info.param.lang).substr(0, 2); });

TEST_F(NotificationManagerTest, TheOptionsKeySwitchesThemOffForGoodAndOnAgain)
{
    NotificationManager& manager = Start();
    loop.RunFrames(3 * kFramesPerSecond);
    manager.REMiNDERS_ON_OFF();
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(key.Label(), "Reminders: off");

    screen.RemoveComponent(manager);
    loop.RunFrame();
    // A new component that shares only the store and the key with the removed one, so the
    // switched-off state has to come from the store.
    NotificationManager& next = Start();
    loop.RunFrames(3 * kFramesPerSecond);
    EXPECT_TRUE(Pending().empty()) << "a later start schedules none while they are off";
    EXPECT_EQ(key.Label(), "Reminders: off");

    next.REMiNDERS_ON_OFF();
    // Checked without running a frame: switching on schedules directly and skips the two-second
    // wait of a start.
    EXPECT_EQ(Pending().size(), 3u) << "on again: three from now";
    EXPECT_EQ(key.Label(), "Reminders: on");
}

TEST_F(NotificationManagerTest, OnADesktopEachChangeOfTheScheduleIsSavedAtOnce)
{
    std::filesystem::create_directories(Desktop().dataFolder);
    const int old[] = {0, 1, 2};
    // Gives the start something to cancel. Writing a schedule does not itself save the store,
    // which is why the count below is 1 and not 2.
    ReminderSchedule(store).ScheduleThree(now - 3 * kDay, MessagesEnglish, old);
    NotificationManager& manager = Start(Desktop());
    loop.RunFrame();
    EXPECT_EQ(store.saves, 1) << "the cancelling, for the run at login to see";
    loop.RunFrames(2 * kFramesPerSecond);
    EXPECT_EQ(store.saves, 2) << "the new schedule";
    manager.REMiNDERS_ON_OFF();
    EXPECT_EQ(store.saves, 3) << "switched off";
}

TEST_F(NotificationManagerTest, ElsewhereTheScheduleGoesWithTheStoresNextSave)
{
    Start();
    loop.RunFrames(3 * kFramesPerSecond);
    EXPECT_EQ(Pending().size(), 3u);
    EXPECT_EQ(store.saves, 0) << "nothing else reads it here, so it is not saved on its own";
}

TEST_F(NotificationManagerTest, OnADesktopTheLoginEntryComesWithTheScheduleAndGoesWhenSwitchedOff)
{
    // Creates the data folder but not config/autostart, so the entry can only appear if the
    // missing folders are made along with it.
    std::filesystem::create_directories(Desktop().dataFolder);
    NotificationManager& manager = Start(Desktop());
    loop.RunFrames(3 * kFramesPerSecond);
    ASSERT_TRUE(std::filesystem::exists(Entry()));
    std::ifstream in(Entry());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, AutostartEntryText(Desktop().executable, Desktop().dataFolder));

    manager.REMiNDERS_ON_OFF();
    EXPECT_FALSE(std::filesystem::exists(Entry()));
    manager.REMiNDERS_ON_OFF();
    EXPECT_TRUE(std::filesystem::exists(Entry()));
}

TEST_F(NotificationManagerTest, OnADesktopTheScheduleWaitsWhileADeliveringRunHoldsIt)
{
    std::filesystem::create_directories(Desktop().dataFolder);
    const int old[] = {0, 1, 2};
    ReminderSchedule(store).ScheduleThree(now - 3 * kDay, MessagesEnglish, old);
    // Held through a pointer so that the test can let go of it midway, and taken before Start so
    // that the manager finds it occupied from its first frame.
    auto delivering = std::make_unique<ReminderGuard>(Desktop().dataFolder);
    ASSERT_TRUE(delivering->Held());
    Start(Desktop());
    loop.RunFrames(5 * kFramesPerSecond);
    ASSERT_EQ(Pending().size(), 3u) << "untouched while the other run holds them";
    // The old first reminder, due at (now - 3 days) + 2 days: still listed although overdue and
    // although five seconds have passed.
    EXPECT_EQ(Pending()[0].due, now - kDay);

    delivering.reset();
    loop.RunFrames(4 * kFramesPerSecond);
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].due, now + 2 * kDay) << "replaced once free";
    // The temporary guard fails to get hold of the folder because the manager started above now
    // has it.
    EXPECT_FALSE(ReminderGuard(Desktop().dataFolder).Held()) << "and held by the app from then on";
}

TEST(NotificationManagerOnTheMainScreen, TheOptionsPanelKeySwitchesTheReminders)
{
    MainScreenHarness screen;
    screen.RunFrames(3 * kFramesPerSecond);
    EXPECT_EQ(ReminderSchedule(screen.Store()).Pending().size(), 3u);
    ASSERT_TRUE(screen.Press(screen::kOptionsButton));
    screen.RunFrames(30);
    // The cast is unchecked and relies on kRemindersButton naming a ButtonView.
    auto& key = static_cast<ButtonView&>(screen.Find(screen::kRemindersButton));
    EXPECT_EQ(key.Label(), "Reminders: on");
    ASSERT_TRUE(screen.Press(key));
    EXPECT_EQ(key.Label(), "Reminders: off");
    EXPECT_TRUE(ReminderSchedule(screen.Store()).Pending().empty());
    // The switch is stored apart from the list, so an empty list alone would not prove that it is
    // off.
    EXPECT_FALSE(ReminderSchedule(screen.Store()).RemindersOn());
}
} // namespace
} // namespace wf
