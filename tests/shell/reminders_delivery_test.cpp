// The delivering run on a manual clock: due reminders shown once each and then the run ends, later
// ones shown at their time, nothing while the groovebox is open (and its new schedule taken when it
// closes), a desktop that can not show yet, a schedule that can not be kept, reminders switched off.
#include "platform/preference_store.h"
#include "shell/reminders_delivery.h"
#include "shell/reminders_schedule.h"

#include <functional>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Plays whole delivering runs against a session whose clock is a plain number, so weeks of waiting
// take no real time. A test writes a schedule into the session's store, sets when the groovebox
// closes or the desktop is ready, and calls DeliverReminders, which returns only when the run is
// over. Conditions must therefore be set beforehand or changed from onWake, which runs after each
// sleep. The results are read from the recorded titles and times.
constexpr std::int64_t kStart = 1'760'000'000;
constexpr std::int64_t kDeliveryDay = ReminderSchedule::kDay;
// Row numbers in the message table: the first reminder takes row 0, the next row 1, then row 2,
// which lets tests predict the titles.
const int kOrder[] = {0, 1, 2};

// A store whose saves can be made to fail.
class FlakyStore final : public PreferenceStore
{
  public:
    int GetInt(std::string_view key, int def) const override { return inner.GetInt(key, def); }
    float GetFloat(std::string_view key, float def) const override { return inner.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def) const override
    {
        return inner.GetString(key, def);
    }
    void SetInt(std::string_view key, int value) override { inner.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { inner.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner.SetString(key, value); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    // A refused save returns false without reaching the inner store, but values already set stay
    // readable, as with a disk that can not be written.
    bool Save() override { return saves && inner.Save(); }

    MemoryPreferenceStore inner;
    bool saves = true;
};

class FakeSession final : public ReminderDeliverySession
{
  public:
    std::int64_t Now() override { return now; }
    void SleepUntil(std::int64_t time) override
    {
        // Moves at least one second ahead even when asked for a time already past: at 100, a sleep
        // until 90 ends at 101. A run that keeps asking for the same moment still gets on.
        now = std::max(now + 1, time);
        // Called after the clock has moved, so the hook sees the time of waking and can change the
        // store before the run looks at it again.
        if (onWake) onWake();
    }
    PreferenceStore* BeginPass() override
    {
        // Counted before the open check, so passes turned away count too.
        ++passes;
        // A null store tells the run that the groovebox is open. With appOpenUntil left at 0 the
        // store is handed out at once.
        return now < appOpenUntil ? nullptr : &store;
    }
    void EndPass() override {}
    bool CanShow() override { return now >= desktopReadyAt; }
    bool Show(const Reminder& reminder) override
    {
        EXPECT_GE(now, appOpenUntil) << "shown while the groovebox is open";
        shown.push_back({reminder.title, now});
        return true;
    }

    std::int64_t now = kStart;
    std::int64_t appOpenUntil = 0;
    std::int64_t desktopReadyAt = 0;
    std::function<void()> onWake;
    FlakyStore store;
    int passes = 0;
    struct Shown
    {
        std::string title;
        std::int64_t at;
    };
    std::vector<Shown> shown;
};

TEST(ReminderDelivery, DueRemindersAreShownOnceEachAndTheRunEnds)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    // Day 20 is past the last delay of 14 days, so all three are overdue when the run starts.
    session.now = kStart + 20 * kDeliveryDay;
    const DeliveryReport report = DeliverReminders(session);
    EXPECT_EQ(report.shown, 3);
    ASSERT_EQ(session.shown.size(), 3u);
    EXPECT_EQ(session.shown[0].title, MessagesEnglish[0].title);
    EXPECT_EQ(session.shown[2].title, MessagesEnglish[2].title);
    EXPECT_TRUE(ReminderSchedule(session.store).Pending().empty());

    EXPECT_EQ(DeliverReminders(session).shown, 0) << "never twice";
}

TEST(ReminderDelivery, ALaterReminderIsShownWhenItsTimeComes)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    // Starts on day 1, before anything is due, so the run has to sleep up to days 2, 7 and 14; the
    // exact times below show that it does not oversleep.
    session.now = kStart + kDeliveryDay;
    EXPECT_EQ(DeliverReminders(session).shown, 3);
    ASSERT_EQ(session.shown.size(), 3u);
    EXPECT_EQ(session.shown[0].at, kStart + 2 * kDeliveryDay);
    EXPECT_EQ(session.shown[1].at, kStart + 7 * kDeliveryDay);
    EXPECT_EQ(session.shown[2].at, kStart + 14 * kDeliveryDay);
}

TEST(ReminderDelivery, NothingIsShownWhileTheGrooveboxIsOpenAndItsNewScheduleIsKept)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    session.now = kStart + 3 * kDeliveryDay;
    // The groovebox opens at once, replaces the schedule, and closes a day later.
    session.appOpenUntil = kStart + 4 * kDeliveryDay;
    // Written before the run starts, which it can not tell from a change made while the groovebox
    // is open, as it gets no store until day 4. The new first reminder is due on day 3 + 2 = 5.
    ReminderSchedule(session.store).ScheduleThree(kStart + 3 * kDeliveryDay, MessagesTurkish, kOrder);
    EXPECT_EQ(DeliverReminders(session).shown, 3);
    ASSERT_EQ(session.shown.size(), 3u);
    EXPECT_EQ(session.shown[0].title, MessagesTurkish[0].title) << "the old schedule is never shown";
    EXPECT_EQ(session.shown[0].at, kStart + 5 * kDeliveryDay);
    // Nearly all of these fall in the one closed-off day; a look every ten minutes, for example,
    // would make 144.
    EXPECT_GT(session.passes, 100) << "it looked again every few minutes while the groovebox was open";
}

TEST(ReminderDelivery, AScheduleReplacedWhileTheRunSleepsIsTheOneShown)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    bool replaced = false;
    session.onWake = [&]
    {
        // Replaces once, at the first waking on or after day 1. Even a run that slept right
        // through to day 2, when the old first reminder was due, would find the new schedule,
        // whose first is due on day 1 + 2 = 3.
        if (!replaced && session.now >= kStart + kDeliveryDay)
        {
            replaced = true;
            ReminderSchedule(session.store).ScheduleThree(kStart + kDeliveryDay, MessagesSpanish, kOrder);
        }
    };
    session.now = kStart + kDeliveryDay / 2;
    DeliverReminders(session);
    ASSERT_FALSE(session.shown.empty());
    for (const auto& shown : session.shown)
        EXPECT_NE(shown.title, MessagesEnglish[0].title);
    EXPECT_EQ(session.shown[0].at, kStart + 3 * kDeliveryDay);
}

TEST(ReminderDelivery, ADesktopThatCanNotShowYetKeepsTheReminderForLater)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    session.now = kStart + 3 * kDeliveryDay;
    // Ready one second after the run starts, yet the reminder appears a full recheck interval
    // later: the run looks again at that interval and is not told when the desktop is ready.
    session.desktopReadyAt = kStart + 3 * kDeliveryDay + 1;
    DeliverReminders(session);
    ASSERT_EQ(session.shown.size(), 3u);
    EXPECT_EQ(session.shown[0].at, kStart + 3 * kDeliveryDay + kReminderRecheckSeconds);
}

TEST(ReminderDelivery, AScheduleThatCanNotBeSavedShowsNothingUntilItCan)
{
    FakeSession session;
    ReminderSchedule(session.store).ScheduleThree(kStart, MessagesEnglish, kOrder);
    session.now = kStart + 3 * kDeliveryDay;
    // Set here as well as in the hook, because the hook does not run before the first sleep.
    session.store.saves = false;
    session.onWake = [&] { session.store.saves = session.now >= kStart + 4 * kDeliveryDay; };
    DeliverReminders(session);
    ASSERT_EQ(session.shown.size(), 3u);
    // At least, not exactly, day 4: the run notices at its first recheck from then on.
    EXPECT_GE(session.shown[0].at, kStart + 4 * kDeliveryDay) << "not shown while it would stay in the schedule";
}

TEST(ReminderDelivery, SwitchedOffRemindersEndTheRunWithNothingShown)
{
    FakeSession session;
    ReminderSchedule schedule(session.store);
    schedule.ScheduleThree(kStart, MessagesEnglish, kOrder);
    schedule.SetRemindersOn(false);
    // Day 30 is past all three due times, so only the switch can keep them from being shown.
    session.now = kStart + 30 * kDeliveryDay;
    EXPECT_EQ(DeliverReminders(session).shown, 0);
    // One look is enough: the run ends instead of sleeping and checking whether they were switched
    // on again.
    EXPECT_EQ(session.passes, 1);
}
} // namespace
} // namespace wf
