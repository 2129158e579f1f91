// Saved-beat slots: the date line's format, and a save that commits the session with its flag and date
// at once.
#include "platform/preference_store.h"
#include "platform/preferences.h"
#include "store/beat_slots.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// One row of the date table: the month as people write it, 1 to 12, the full year, and the exact
// text expected.
struct DateCase
{
    int day, month, year, hour, minute;
    const char* text;
};

class SlotDate : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(SlotDate, DayAndMonthWithoutZerosTimeWithTwoDigits)
{
    const DateCase c = GetParam();
    std::tm local{};
    local.tm_mday = c.day;
    // std::tm counts months from 0 and years from 1900, so 12/11/2024 goes in as tm_mon 10 and
    // tm_year 124.
    local.tm_mon = c.month - 1;
    local.tm_year = c.year - 1900;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    EXPECT_EQ(beat_slots::FormatDate(local), c.text);
}

// Days and months that differ, as in 12/11/2024, would show a swapped order, and 1/2/2025 at
// midnight shows that a zero hour and minute still take two digits each.
INSTANTIATE_TEST_SUITE_P(Dates, SlotDate,
                         ::testing::Values(DateCase{3, 3, 2025, 9, 5, "3/3/2025 09:05"},
                                           DateCase{12, 11, 2024, 18, 7, "12/11/2024 18:07"},
                                           DateCase{1, 2, 2025, 0, 0, "1/2/2025 00:00"},
                                           DateCase{31, 12, 1999, 23, 59, "31/12/1999 23:59"},
                                           DateCase{9, 10, 2030, 12, 30, "9/10/2030 12:30"}),
                         [](const auto& info)
                         {
                             // A gtest case name may hold only letters, digits and underscores and
                             // must be unique in its suite, hence 3_3_2025. The time is not part
                             // of it, so two rows for the same day would clash.
                             return std::to_string(info.param.day) + "_" + std::to_string(info.param.month) +
                                    "_" + std::to_string(info.param.year);
                         });

TEST(SlotDate, NowHasTheSameShape)
{
    const std::string now = beat_slots::DateNow();
    int d = 0, m = 0, y = 0, h = 0, min = 0;
    char tail = 0;
    // The last %c converts only if something follows the minutes, so a result of exactly 5 means
    // that all five numbers were read and nothing trails them.
    ASSERT_EQ(std::sscanf(now.c_str(), "%d/%d/%d %2d:%2d%c", &d, &m, &y, &h, &min, &tail), 5) << now;
    // %2d also accepts a single digit. With HH:MM taking five characters, the sixth from the end
    // must be the space; a time of 9:05 would put the year's last digit there.
    EXPECT_EQ(now.substr(now.size() - 6, 1), " ");
}

TEST(BeatSlots, ASaveCommitsSessionFlagAndDateTogether)
{
    MemoryPreferenceStore store;
    EXPECT_FALSE(beat_slots::HoldsBeat(store, 3));
    EXPECT_EQ(beat_slots::Date(store, 3), "");
    ASSERT_TRUE(beat_slots::Save(store, 3, test::FullSession(4), "3/3/2025 09:05"));
    // One commit for the whole save: the session, the flag and the date reach the store together,
    // so no commit can hold one without the others.
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(beat_slots::HoldsBeat(store, 3));
    EXPECT_EQ(store.GetInt("SVDBTS3"), 1);
    EXPECT_EQ(store.GetString("SVDBTS3Dt"), "3/3/2025 09:05");
    EXPECT_TRUE(LoadSession(store, 3) == test::FullSession(4));
    store.SetInt("SVDBTS4", 2);
    EXPECT_FALSE(beat_slots::HoldsBeat(store, 4)) << "only exactly 1 marks a saved beat";
}

TEST(BeatSlots, SlotsOutsideOneToThirtySixAreRefused)
{
    MemoryPreferenceStore store;
    test::CapturedLog log;
    // 0 and 37 lie just outside the two ends of the valid range. Each refusal must leave the store
    // without a single key and add one log line, hence the count of 3 below.
    for (int slot : {0, 37, -1})
        EXPECT_FALSE(beat_slots::Save(store, slot, Session(), "1/1/2025 00:00")) << slot;
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(log.Count("No saved-beat slot"), 3);
}

TEST(BeatSlots, ASavedBeatIsThereAfterTheStoreIsOpenedAgain)
{
    test::TempFolder folder;
    {
        // The inner scope destroys the first store before the file is opened again, so the checks
        // below read what reached the file. Slot 36 is the last valid one.
        Preferences store(folder / "preferences.db");
        ASSERT_TRUE(beat_slots::Save(store, 36, test::FullSession(9), "12/11/2024 18:07"));
    }
    Preferences reopened(folder / "preferences.db");
    EXPECT_TRUE(beat_slots::HoldsBeat(reopened, 36));
    EXPECT_EQ(beat_slots::Date(reopened, 36), "12/11/2024 18:07");
    EXPECT_TRUE(LoadSession(reopened, 36) == test::FullSession(9));
}
} // namespace
} // namespace wf
