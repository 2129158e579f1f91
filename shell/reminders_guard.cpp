#include "shell/reminders_guard.h"

#include "platform/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace wf
{
namespace
{
// Close-on-exec, so a program the app starts keeps no lock; non-blocking, so a FIFO planted under
// the name can not hang the start.
int OpenLock(const std::filesystem::path& file)
{
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
}

// 0 when locked, else the errno of the refusal.
int TryLock(int fd)
{
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    return rc == 0 ? 0 : errno;
}
} // namespace

ReminderGuard::ReminderGuard(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "reminders.lock";
    _fd = OpenLock(file);
    if (_fd < 0)
    {
        Log::Warning("Reminders lock " + file.string() + " can not be opened (" + std::strerror(errno) +
                     "); reminders go on unguarded");
        _held = true;
        return;
    }
    const int refused = TryLock(_fd);
    if (refused == 0)
    {
        _held = true;
        return;
    }
    ::close(_fd);
    _fd = -1;
    if (refused != EWOULDBLOCK)
    {
        Log::Warning("Reminders lock " + file.string() + " can not be taken (" + std::strerror(refused) +
                     "); reminders go on unguarded");
        _held = true;
    }
}

ReminderGuard::~ReminderGuard()
{
    if (_fd >= 0) ::close(_fd);
}

bool ReminderGuard::GrooveboxOpen(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "wubforge.lock";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false; // no window ever locked this folder
    const bool open = TryLock(fd) == EWOULDBLOCK;
    ::close(fd); // lets go of the lock it may just have taken
    return open;
}
} // namespace wf
