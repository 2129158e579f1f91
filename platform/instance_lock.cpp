#include "platform/instance_lock.h"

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
int OpenLockFile(const std::filesystem::path& file)
{
    // Close-on-exec: a program the app starts (a browser for a link) must not keep the folder locked
    // after the app is gone. Non-blocking: a FIFO planted under the name must not hang the start.
    constexpr int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | common, 0644);
    // A lock file the user may read but not write still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
        fd = ::open(file.c_str(), O_RDONLY | common);
    return fd;
}
} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& folder) : _file(folder / "wubforge.lock")
{
    _fd = OpenLockFile(_file);
    if (_fd < 0)
    {
        Log::Warning("Lock file " + _file.string() + " can not be opened (" + std::strerror(errno) +
                     "); a second window on this data folder would not be noticed.");
        return;
    }
    // flock, not fcntl: its lock belongs to this open file, so a second lock object in the same
    // process is refused too, and closing some other descriptor of the file does not drop it.
    int rc = 0;
    while ((rc = ::flock(_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    if (rc == 0)
    {
        _state = State::Held;
        return;
    }
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK)
    {
        _state = State::HeldElsewhere;
        return;
    }
    Log::Warning("Lock file " + _file.string() + " can not be locked (" + std::strerror(error) +
                 "); a second window on this data folder would not be noticed.");
}

InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd); // closing the only descriptor of the open file releases the flock
}
} // namespace wf
