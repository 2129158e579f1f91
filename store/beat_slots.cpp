/*
 * Save goes through SaveSession for the musical values and adds two keys of its own, the flag and
 * the date, before a single store.Save() commits them together. HoldsBeat and Date read those two
 * keys back without loading the session.
 */
#include "store/beat_slots.h"

#include "platform/log.h"
#include "platform/preference_store.h"
#include "store/session_io.h"
#include "store/session_keys.h"

#include <cstdio>

namespace wf::beat_slots
{
bool HoldsBeat(const PreferenceStore& store, int slot)
{
    return store.GetInt(session_keys::SlotFlag(slot), 0) == 1;
}

std::string Date(const PreferenceStore& store, int slot)
{
    return store.GetString(session_keys::SlotDate(slot), "");
}

std::string FormatDate(const std::tm& local)
{
    char text[48];
    // tm_mon counts from 0 and tm_year from 1900: month 2 and year 125 print as "3/3/2025 09:05"
    // for the third at five past nine.
    std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

std::string DateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own tm, not the static buffer that localtime shares.
    localtime_r(&now, &local);
    return FormatDate(local);
}

bool Save(PreferenceStore& store, int slot, const Session& session, std::string_view date)
{
    if (!IsSlot(slot))
    {
        Log::Warning("No saved-beat slot " + std::to_string(slot) + "; nothing was saved");
        return false;
    }
    SaveSession(store, slot, session);
    store.SetInt(session_keys::SlotFlag(slot), 1);
    store.SetString(session_keys::SlotDate(slot), date);
    if (store.Save()) return true;
    Log::Error("Saved beat " + std::to_string(slot) + " could not be kept on disk");
    return false;
}
} // namespace wf::beat_slots
