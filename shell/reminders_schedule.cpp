/*
 * Maps three reminder slots onto keys of the preference store and works out which are due. No copy
 * is kept: each query reads the store again, so a Put or Remove shows in the very next one. Due
 * and NextDue both build on Pending and so share its order and its check for damaged slots.
 */
#include "shell/reminders_schedule.h"

#include "platform/log.h"
#include "platform/preference_store.h"

#include <algorithm>
#include <charconv>

namespace wf
{
namespace
{
constexpr const char* kOffKey = "RemindersOff";

// Slots count from 0 but keys from 1: slot 0 with "At" is "Reminder1At". Changing this would
// orphan reminders already stored.
std::string Key(int slot, const char* field)
{
    return "Reminder" + std::to_string(slot + 1) + field;
}

std::optional<std::int64_t> ParseTime(const std::string& value)
{
    // The whole string must be a number from 0 up: "86400" is taken, while "86400x", " 5", "-1"
    // and a value beyond 64 bits give nothing.
    std::int64_t time = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), time);
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || time < 0)
        return std::nullopt;
    return time;
}
} // namespace

bool ReminderSchedule::RemindersOn() const
{
    // A missing key means on, so a new store starts with reminders on.
    return _store.GetInt(kOffKey, 0) == 0;
}

void ReminderSchedule::SetRemindersOn(bool on)
{
    if (on)
        _store.DeleteKey(kOffKey);
    else
        _store.SetInt(kOffKey, 1);
}

void ReminderSchedule::CancelAll()
{
    for (int slot = 0; slot < static_cast<int>(kDelayDays.size()); ++slot)
        Remove(slot);
}

void ReminderSchedule::ScheduleThree(std::int64_t now, const ReminderTable& messages,
                                     std::span<const int> order)
{
    for (std::size_t k = 0; k < kDelayDays.size(); ++k)
    {
        // With `now` 1000000 and order {4, 0, 8}, slot 0 gets row 4 at 1172800, slot 1 row 0 at
        // 1604800 and slot 2 row 8 at 2209600.
        const int slot = static_cast<int>(k);
        const int row = k < order.size() ? order[k] : -1;
        if (row < 0 || row >= static_cast<int>(messages.size()))
        {
            Log::Warning("Reminder " + std::to_string(slot + 1) + " has no message row " +
                         std::to_string(row) + "; it is not scheduled");
            // Clears what an earlier call left in the slot, which would otherwise still fire at
            // its old time.
            Remove(slot);
            continue;
        }
        const ReminderMessage& message = messages[static_cast<std::size_t>(row)];
        Put({slot, now + kDelayDays[k] * kDay, std::string(message.title), std::string(message.text)});
    }
}

std::vector<Reminder> ReminderSchedule::Pending() const
{
    std::vector<Reminder> pending;
    for (int slot = 0; slot < static_cast<int>(kDelayDays.size()); ++slot)
    {
        // An unused slot is passed over silently; the warning below is for one that has a time but
        // no readable reminder.
        if (!_store.HasKey(Key(slot, "At"))) continue;
        const std::optional<std::int64_t> due = ParseTime(_store.GetString(Key(slot, "At")));
        // The 0 for an unreadable time never gets out, as the check below drops that slot. An
        // empty title counts as damage, an empty text does not.
        Reminder reminder{slot, due.value_or(0), _store.GetString(Key(slot, "Title")),
                          _store.GetString(Key(slot, "Text"))};
        if (!due || reminder.title.empty())
        {
            Log::Warning("Reminder " + std::to_string(slot + 1) +
                         " in the store is damaged and is passed over");
            continue;
        }
        pending.push_back(std::move(reminder));
    }
    // NextDue relies on this order, taking the front as the earliest. Equal times stay in slot
    // order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Reminder& a, const Reminder& b) { return a.due < b.due; });
    return pending;
}

std::vector<Reminder> ReminderSchedule::Due(std::int64_t now) const
{
    std::vector<Reminder> due = Pending();
    // A reminder due exactly at `now` counts as due.
    std::erase_if(due, [now](const Reminder& r) { return r.due > now; });
    return due;
}

std::optional<std::int64_t> ReminderSchedule::NextDue() const
{
    const std::vector<Reminder> pending = Pending();
    if (pending.empty()) return std::nullopt;
    return pending.front().due;
}

void ReminderSchedule::Remove(int slot)
{
    for (const char* field : {"At", "Title", "Text"})
        _store.DeleteKey(Key(slot, field));
}

void ReminderSchedule::Put(const Reminder& reminder)
{
    _store.SetString(Key(reminder.slot, "At"), std::to_string(reminder.due));
    _store.SetString(Key(reminder.slot, "Title"), reminder.title);
    _store.SetString(Key(reminder.slot, "Text"), reminder.text);
}

std::span<int> ShuffleIntArray(std::span<int> values, std::mt19937& random)
{
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // Starting at i, not 0, keeps the orders equally likely: three values give 3*2*1 = 6 equal
        // paths, one for each order, where picking from all places would spread 27 paths unevenly
        // over 6. An empty span never gets here, so n - 1 can not wrap.
        std::uniform_int_distribution<std::size_t> pick(i, n - 1);
        std::swap(values[i], values[pick(random)]);
    }
    return values;
}
} // namespace wf
