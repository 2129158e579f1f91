// The desktop's autostart entry that runs `wubforge --deliver-reminders` at login, so a reminder
// reaches a user who has not opened the groovebox: a desktop entry file in the user's autostart
// folder, written through the safe file writer. Message thread (it blocks on the disk).
#pragma once

#include <filesystem>
#include <string>

namespace wf
{
// The entry's file name.
inline constexpr const char* kReminderAutostartName = "wubforge-reminders.desktop";

// $XDG_CONFIG_HOME/autostart when that is an absolute path, else ~/.config/autostart; empty when
// neither can be told.
std::filesystem::path AutostartFolder();
// The entry's text: it starts `executable` on `dataFolder` (the folder whose schedule it delivers).
std::string AutostartEntryText(const std::filesystem::path& executable,
                               const std::filesystem::path& dataFolder);
// Writes the entry into `folder` (created if missing) unless it is already there as it should be;
// false with a log line when it can not be written.
bool InstallAutostartEntry(const std::filesystem::path& folder, const std::filesystem::path& executable,
                           const std::filesystem::path& dataFolder);
// Removes the entry; true when it is gone (or was never there).
bool RemoveAutostartEntry(const std::filesystem::path& folder);
} // namespace wf
