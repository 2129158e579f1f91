// Who may touch a data folder's reminders: the open groovebox or, while it is closed, one delivering
// run. Each holds an advisory lock on "reminders.lock" in the folder while it works on them; the
// kernel lets go of it when the process ends in any way. The groovebox's own lock on the folder
// ("wubforge.lock", held by the window's instance lock) counts as open too. Message thread.
#pragma once

#include <filesystem>

namespace wf
{
class ReminderGuard
{
  public:
    // Tries once, without waiting, to take the folder's reminders.
    explicit ReminderGuard(const std::filesystem::path& folder);
    ~ReminderGuard();
    ReminderGuard(const ReminderGuard&) = delete;
    ReminderGuard& operator=(const ReminderGuard&) = delete;

    // True while this object holds them; false when someone else does (or the lock can not be made,
    // which is logged: then nothing guards the folder and this side goes on as if it held it).
    bool Held() const { return _held; }
    // True when the lock file could not be used at all.
    bool Unguarded() const { return _fd < 0 && _held; }

    // True when a groovebox window holds its lock on the folder.
    static bool GrooveboxOpen(const std::filesystem::path& folder);

  private:
    int _fd = -1;
    bool _held = false;
};
} // namespace wf
