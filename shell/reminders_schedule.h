// The reminders waiting for their time, kept in the preference store so that a small run of the app
// at login (`wubforge --deliver-reminders`) finds them when the groovebox itself is closed: three
// slots, each a fire time and the title and text to show. Times are seconds since 1970 (UTC).
// Whoever writes the schedule saves the store. Message thread (or the delivering process's one thread).
#pragma once

#include "shell/reminders_texts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace wf
{
class PreferenceStore;

struct Reminder
{
    int slot = 0;
    std::int64_t due = 0;
    std::string title;
    std::string text;
};

class ReminderSchedule
{
  public:
    // Days from a start to each of its three reminders.
    static constexpr std::array<int, 3> kDelayDays{2, 7, 14};
    static constexpr std::int64_t kDay = 24 * 60 * 60;

    explicit ReminderSchedule(PreferenceStore& store) : _store(store) {}

    // False once the user switched reminders off in the options panel.
    bool RemindersOn() const;
    void SetRemindersOn(bool on);

    // Forgets every reminder waiting.
    void CancelAll();
    // Slot k fires kDelayDays[k] days after `now` with row order[k] of `messages` (order holds at
    // least three rows in 0..8; others are skipped with a log line).
    void ScheduleThree(std::int64_t now, const ReminderTable& messages, std::span<const int> order);
    // Every reminder waiting, earliest first. A slot whose stored values do not read as a reminder is
    // left out with a log line.
    std::vector<Reminder> Pending() const;
    // The waiting reminders whose time has come.
    std::vector<Reminder> Due(std::int64_t now) const;
    // Fire time of the earliest waiting reminder.
    std::optional<std::int64_t> NextDue() const;
    // Takes one slot out of the schedule (it was shown, or it can not be).
    void Remove(int slot);
    // Writes a reminder (back) into its slot.
    void Put(const Reminder& reminder);

  private:
    PreferenceStore& _store;
};

// Shuffles in place: for each place i in turn, swaps it with a place picked uniformly from i to the end.
std::span<int> ShuffleIntArray(std::span<int> values, std::mt19937& random);
} // namespace wf
