// The 36 saved-beat slots: slot n holds the session of beat number n, a flag saying it holds one and
// the date of its last save. A save into a slot writes the session, then the flag and the date, and
// commits them in one save of the store, so a crash at any moment leaves the slot with its old beat or
// its new one, never a flag without its session. Message thread (the store does file I/O).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace wf
{
class PreferenceStore;
struct Session;

namespace beat_slots
{
inline constexpr int kFirst = 1;
inline constexpr int kLast = 36;
inline constexpr bool IsSlot(int slot)
{
    return slot >= kFirst && slot <= kLast;
}

// True when the slot's flag is exactly 1.
bool HoldsBeat(const PreferenceStore& store, int slot);
// The date of the slot's last save ("" when none).
std::string Date(const PreferenceStore& store, int slot);
// "d/m/yyyy HH:mm": day and month without leading zeros, hours (24) and minutes with two digits
// ("3/3/2025 09:05").
std::string FormatDate(const std::tm& local);
// The date of now in the local time zone.
std::string DateNow();
// Stores the session in the slot with its flag and date and commits; false (with a log line) when the
// slot number is out of range or the store could not keep it.
bool Save(PreferenceStore& store, int slot, const Session& session, std::string_view date);
} // namespace beat_slots
} // namespace wf
