/*
 * Collects a recording in a temporary file and gives it its final name only at the end, so a
 * half-written file never appears under that name. Open creates the temporary, Write appends at
 * _size, WriteAt changes earlier bytes, and Commit syncs and renames. Abandon deletes whatever was
 * not committed, and the destructor calls it. The first failure since Open supplies the problem
 * text.
 */
#include "recording/recording_file.h"

#include "platform/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wf
{
namespace
{
std::string InUserWords(int error)
{
    switch (error)
    {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the disk quota is used up";
    case EFBIG:
        return "the file grew too large";
    case EROFS:
    case EACCES:
    case EPERM:
        return "the folder can not be written";
    case ENOENT:
    case ENOTDIR:
        return "the folder does not exist";
    default:
        return std::strerror(error);
    }
}

// The rename only lasts once the folder entry itself is on the disk.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames without replacing: renameat2's RENAME_NOREPLACE, or a hard link where the file system lacks it.
int RenameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors lead to the hard link; others, a taken name included, go back to
    // Commit.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A link fails when the target exists, so this way does not replace either. The old name goes
    // only after the new one stands.
    if (::link(from, to) != 0) return errno;
    ::unlink(from);
    return 0;
}
} // namespace

RecordingFile::~RecordingFile()
{
    Abandon();
}

bool RecordingFile::Open(const std::filesystem::path& folder)
{
    Abandon();
    _folder = folder;
    _size = 0;
    _failed = false;
    _targetTaken = false;
    _problem.clear();
    std::string pattern = (folder / ".recording.tmp-XXXXXX").string();
    // mkostemp writes the chosen name into the pattern's own buffer.
    _fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (_fd < 0)
    {
        // Saved at once, before another call can change errno.
        const int error = errno;
        _failed = true;
        _problem = InUserWords(error);
        Log::Error("Recording can not be saved in " + folder.string() + ": " + _problem);
        return false;
    }
    // Kept only now that the file exists, so a failed Open leaves nothing to delete. mkostemp
    // grants access to the owner alone; the mode set next lets others read.
    _temporary = pattern;
    ::fchmod(_fd, 0644);
    return true;
}

bool RecordingFile::Fail(std::string_view what, int error)
{
    if (!_failed)
    {
        _problem = InUserWords(error);
        Log::Error("Recording file " + _temporary.string() + ": " + std::string(what) + " failed (" +
                   _problem + ")");
    }
    _failed = true;
    return false;
}

bool RecordingFile::Write(std::span<const std::uint8_t> bytes)
{
    if (_fd < 0 || _failed) return false;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // A write may take fewer bytes than asked, so the loop goes on from there. _size grows
        // with each part and still counts what was written before a failure.
        const ssize_t n = ::pwrite(_fd, bytes.data() + done, bytes.size() - done, _size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail("write", n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
        _size += n;
    }
    return true;
}

bool RecordingFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    // Unlike Write, this goes on after a failure, so a header can still be corrected once the disk
    // is full. _size is unchanged.
    if (_fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n =
            ::pwrite(_fd, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail("header write", n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordingFile::Truncate(std::int64_t size)
{
    if (_fd < 0) return false;
    if (::ftruncate(_fd, size) != 0) return Fail("truncation", errno);
    _size = size;
    return true;
}

bool RecordingFile::Sync()
{
    if (_fd < 0) return false;
    if (::fdatasync(_fd) != 0) return Fail("sync", errno);
    return true;
}

bool RecordingFile::Close()
{
    if (_fd < 0) return true;
    bool ok = true;
    if (::fsync(_fd) != 0) ok = Fail("sync", errno);
    // The descriptor is given up even if this fails, and a sync error reported before it is kept.
    if (::close(_fd) != 0 && ok) ok = Fail("close", errno);
    _fd = -1;
    return ok;
}

bool RecordingFile::Commit(const std::filesystem::path& target, Mode mode)
{
    _targetTaken = false;
    if (_temporary.empty()) return false;
    // A failed write still leaves a file worth keeping (what was recorded before the disk filled);
    // only a failure of the final sync or close makes it untrustworthy.
    if (_fd >= 0)
    {
        const bool wasFailed = _failed;
        std::string wasProblem = _problem;
        // Cleared so that Fail can record a new problem from Close; the earlier state returns if
        // Close succeeds.
        _failed = false;
        if (!Close())
        {
            Abandon();
            return false;
        }
        _failed = wasFailed;
        _problem = std::move(wasProblem);
    }
    const int error = mode == Mode::NeverReplace
                          ? RenameNoReplace(_temporary.c_str(), target.c_str())
                          : (::rename(_temporary.c_str(), target.c_str()) == 0 ? 0 : errno);
    if (error == EEXIST)
    {
        // The temporary file stays, so the caller can commit again under another name; the file is
        // closed by then and is not synced twice.
        _targetTaken = true;
        Log::Warning("Recording not saved as " + target.string() + ": another file has that name");
        return false;
    }
    if (error != 0)
    {
        _problem = InUserWords(error);
        Log::Error("Recording can not be saved as " + target.string() + ": " + _problem);
        Abandon();
        return false;
    }
    // Forgotten after the rename, so Abandon has nothing left to delete.
    _temporary.clear();
    SyncFolder(target.parent_path());
    return true;
}

void RecordingFile::Abandon()
{
    if (_fd >= 0)
    {
        ::close(_fd);
        _fd = -1;
    }
    if (!_temporary.empty())
    {
        ::unlink(_temporary.c_str());
        _temporary.clear();
    }
}
} // namespace wf
