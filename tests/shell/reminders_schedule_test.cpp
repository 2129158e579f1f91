// The reminders' schedule in the preference store, on a manual clock: three at 2, 7 and 14 days with
// the rows of a shuffled order, cancelling, what is due, damaged entries, and a fair shuffle.
#include "platform/preference_store.h"
#include "shell/reminders_schedule.h"
#include "support/offline_audio_log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace wf
{
namespace
{
// Drives a ReminderSchedule over a preference store held in memory and reads the outcome back
// through Pending, Due and NextDue. The fixture builds the schedule on its own store, so a test
// can spoil or count the stored keys directly and see what the schedule makes of them. Times are
// passed in as plain seconds, so nothing waits. The two shuffle tests use no store, only arrays
// and generators with fixed seeds.
constexpr std::int64_t kAppStart = 1'760'000'000; // a start of the app, seconds since 1970
constexpr std::int64_t kOneDay = ReminderSchedule::kDay;

class ReminderScheduleTest : public ::testing::Test
{
protected:
    // Schedules rows 0, 1 and 2 of the English table from `start`.
    void ScheduleFrom(std::int64_t start)
    {
        const int order[] = {0, 1, 2};
        schedule.ScheduleThree(start, MessagesEnglish, order);
    }
    MemoryPreferenceStore store;
    // Declared after the store because members are built in order and the schedule is constructed
    // from it.
    ReminderSchedule schedule{store};
};

TEST_F(ReminderScheduleTest, ThreeRemindersAtTwoSevenAndFourteenDaysWithTheOrdersRows)
{
    // The first three entries are the ones that count: rows 4, 0 and 8 go to days 2, 7 and 14.
    const int order[] = {4, 0, 8, 1, 2, 3, 5, 6, 7};
    schedule.ScheduleThree(kAppStart, MessagesSpanish, order);
    const std::vector<Reminder> pending = schedule.Pending();
    ASSERT_EQ(pending.size(), 3u);
    const int days[] = {2, 7, 14};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(pending[k].due, kAppStart + days[k] * kOneDay) << k;
        EXPECT_EQ(pending[k].title, MessagesSpanish[static_cast<std::size_t>(order[k])].title) << k;
        EXPECT_EQ(pending[k].text, MessagesSpanish[static_cast<std::size_t>(order[k])].text) << k;
    }
    EXPECT_EQ(schedule.NextDue(), kAppStart + 2 * kOneDay);
}

TEST_F(ReminderScheduleTest, CancellingLeavesNothingWaitingAndANewStartReplacesTheOldTimes)
{
    ScheduleFrom(kAppStart);
    schedule.CancelAll();
    EXPECT_TRUE(schedule.Pending().empty());
    EXPECT_EQ(schedule.NextDue(), std::nullopt);
    EXPECT_EQ(store.Size(), 0u) << "no key is left behind";

    ScheduleFrom(kAppStart);
    // No cancel in between: the later start must overwrite, giving days 1 + 2 = 3 and 1 + 14 = 15,
    // and three entries rather than six.
    ScheduleFrom(kAppStart + kOneDay);
    const auto pending = schedule.Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].due, kAppStart + 3 * kOneDay);
    EXPECT_EQ(pending[2].due, kAppStart + 15 * kOneDay);
}

TEST_F(ReminderScheduleTest, DueAreThoseWhoseTimeHasComeAndRemovedOnesAreGone)
{
    ScheduleFrom(kAppStart);
    // The due second itself counts as due, one second earlier does not.
    EXPECT_TRUE(schedule.Due(kAppStart + 2 * kOneDay - 1).empty());
    ASSERT_EQ(schedule.Due(kAppStart + 2 * kOneDay).size(), 1u);
    ASSERT_EQ(schedule.Due(kAppStart + 8 * kOneDay).size(), 2u);
    schedule.Remove(0);
    const auto due = schedule.Due(kAppStart + 30 * kOneDay);
    ASSERT_EQ(due.size(), 2u);
    // The remaining reminders keep their slot numbers 1 and 2; removing slot 0 does not renumber
    // them.
    EXPECT_EQ(due[0].slot, 1);
    EXPECT_EQ(schedule.NextDue(), kAppStart + 7 * kOneDay);
}

TEST_F(ReminderScheduleTest, ADamagedEntryIsPassedOverWithALogLine)
{
    ScheduleFrom(kAppStart);
    // Keys count from 1 and slots from 0, so these two lines spoil slots 0 and 1 and leave slot 2
    // readable.
    store.SetString("Reminder1At", "soon");
    store.DeleteKey("Reminder2Title");
    test::CapturedLog log;
    const auto pending = schedule.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].slot, 2);
    EXPECT_EQ(log.Count("damaged"), 2);
}

TEST_F(ReminderScheduleTest, ARowOutsideTheTableIsNotScheduled)
{
    // Row 9 is outside the table and there is no third entry, so two of the three slots stay
    // empty, with a log line for each.
    const int order[] = {0, 9};
    test::CapturedLog log;
    schedule.ScheduleThree(kAppStart, MessagesEnglish, order);
    EXPECT_EQ(schedule.Pending().size(), 1u);
    EXPECT_EQ(log.Count("no message row"), 2);
}

TEST_F(ReminderScheduleTest, SwitchedOffIsKeptAndOnAgainForgetsIt)
{
    EXPECT_TRUE(schedule.RemindersOn());
    schedule.SetRemindersOn(false);
    EXPECT_FALSE(ReminderSchedule(store).RemindersOn());
    schedule.SetRemindersOn(true);
    EXPECT_TRUE(schedule.RemindersOn());
    // On is what a missing key means, so switching on removes the key instead of storing a value.
    EXPECT_EQ(store.Size(), 0u);
}

TEST(ShuffleIntArray, GivesEveryOrderOfThreeAsOftenAsAnyOther)
{
    std::mt19937 random(1234);
    std::map<std::array<int, 3>, int> seen;
    // Six orders share 60000 shuffles, 10000 each, with a standard deviation of about 91. Swapping
    // every place with any of the three would give about 8889 or 11111 and fail the margin of 300.
    constexpr int kShuffles = 60000;
    for (int i = 0; i < kShuffles; ++i)
    {
        std::array<int, 3> values{0, 1, 2};
        ShuffleIntArray(values, random);
        ++seen[values];
    }
    // An order that never came up has no entry in the map, so the loop below could not notice it.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen)
        EXPECT_NEAR(count, kShuffles / 6, 300) << order[0] << order[1] << order[2];
}

TEST(ShuffleIntArray, KeepsEveryRowOnce)
{
    std::mt19937 random(99);
    std::array<int, 9> rows{};
    std::iota(rows.begin(), rows.end(), 0);
    const std::span<int> same = ShuffleIntArray(rows, random);
    // The returned span views the caller's own array: the shuffle works in place.
    EXPECT_EQ(same.data(), rows.data());
    std::array<int, 9> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
}
} // namespace
} // namespace wf
