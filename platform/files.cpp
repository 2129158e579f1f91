#include "platform/files.h"

#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace wf
{
namespace
{
// Pieces at least this large are handed to the disk as soon as they are written.
constexpr std::size_t kWritebackBytes = 256 * 1024;
// A long file is synced every this many bytes as it grows: a disk (or a virtual machine's host) that
// holds written data in its cache empties it bit by bit while the render or the recording goes on,
// instead of all of it in the final sync, and a power cut loses at most the last few megabytes.
constexpr std::uint64_t kDataSyncBytes = 4 * 1024 * 1024;

std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name)
        out += (c == '\0') ? std::string("\\0") : std::string(1, c);
    return out + "\"";
}

std::string LastError() { return std::strerror(errno); }

// The rename is only durable once the folder entry itself reaches the disk.
bool SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// What a target that exists but is not a regular file is, in words.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

// Where the bytes for `target` should go, or why they may not: a missing file may be made, an
// existing one must be a regular file that this user may write. A link leads to the file it names.
struct TargetCheck
{
    std::filesystem::path file;
    bool exists = false; // as a regular file, which a failure leaves as it was
    std::string problem; // empty: the target may be written
};

TargetCheck CheckTarget(const std::filesystem::path& target)
{
    TargetCheck check{target};
    if (target.empty() || !target.has_filename())
    {
        check.problem = "no file name given";
        return check;
    }
    struct stat info{};
    if (::lstat(target.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
            check.problem = LastError();
        return check;
    }
    if (S_ISLNK(info.st_mode))
    {
        std::error_code error;
        const auto linked = std::filesystem::canonical(target, error);
        if (error || ::stat(linked.c_str(), &info) != 0)
        {
            check.problem = "it is a link to nothing";
            return check;
        }
        check.file = linked;
    }
    check.exists = S_ISREG(info.st_mode);
    if (!check.exists)
        check.problem = KindOf(info.st_mode);
    // The rename would replace a read-only file regardless, so its protection is honoured here, the
    // way the system would judge a write by this user (an administrator may write anything).
    else if (::faccessat(AT_FDCWD, check.file.c_str(), W_OK, AT_EACCESS) != 0)
        check.problem = "this user may not write it (" + LastError() + ")";
    return check;
}

// The temporary file's name beside `file`: hidden, and short enough for any file name.
std::string TemporaryPattern(const std::filesystem::path& file)
{
    std::string name = file.filename().string();
    if (name.size() > 200)
        name.resize(200);
    return (file.parent_path() / ("." + name + ".tmp-XXXXXX")).string();
}
} // namespace

bool Files::Matches(std::string_view name, std::string_view pattern)
{
    // Greedy '*' with one backtrack point: linear enough for file names.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n]))
        {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::filesystem::path> Files::List(const std::filesystem::path& folder, std::string_view pattern)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
    {
        Log::Warning("Folder can not be listed: " + folder.string() + " (" + error.message() + ")");
        return found;
    }
    for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(error))
    {
        if (error)
            break;
        std::error_code typeError;
        if (it->is_regular_file(typeError) && Matches(it->path().filename().string(), pattern))
            found.push_back(it->path());
    }
    if (error)
        Log::Warning("Folder listing stopped early: " + folder.string() + " (" + error.message() + ")");
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return found;
}

bool Files::IsSafeName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> Files::Join(const std::filesystem::path& folder, std::string_view name)
{
    if (!IsSafeName(name))
    {
        Log::Warning("File name refused, it would leave its folder: " + Quoted(name));
        return std::nullopt;
    }
    return folder / std::string(name);
}

bool Files::Exists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

bool Files::Exists(const std::filesystem::path& folder, std::string_view name)
{
    const auto file = Join(folder, name);
    return file && Exists(*file);
}

std::optional<Bytes> Files::ReadAll(const std::filesystem::path& file)
{
    // Non-blocking open: a FIFO would otherwise wait for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        Log::Warning("File can not be read: " + file.string() + " (" + LastError() + ")");
        return std::nullopt;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        Log::Warning("File can not be read: " + file.string() + " (not a regular file)");
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Bytes bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    bool failed = false;
    for (;;)
    {
        if (done == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file may have grown since fstat
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = got < 0;
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (failed)
        Log::Warning("File can not be read: " + file.string() + " (" + LastError() + ")");
    ::close(fd);
    if (failed)
        return std::nullopt;
    bytes.resize(done);
    return bytes;
}

std::optional<Bytes> Files::ReadAll(const std::filesystem::path& folder, std::string_view name)
{
    const auto file = Join(folder, name);
    return file ? ReadAll(*file) : std::nullopt;
}

bool Files::WriteAll(const std::filesystem::path& file, std::span<const uint8_t> bytes)
{
    SafeFileWriter writer;
    return writer.Open(file) && writer.Write(bytes) && writer.Commit();
}

bool Files::WriteAll(const std::filesystem::path& folder, std::string_view name, std::span<const uint8_t> bytes)
{
    const auto file = Join(folder, name);
    return file && WriteAll(*file, bytes);
}

bool Files::Delete(const std::filesystem::path& file)
{
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
    {
        Log::Warning("File can not be deleted: " + file.string() + " (it is a folder)");
        return false;
    }
    const bool removed = std::filesystem::remove(file, error);
    if (error)
        Log::Warning("File can not be deleted: " + file.string() + " (" + error.message() + ")");
    return removed && !error;
}

bool Files::Delete(const std::filesystem::path& folder, std::string_view name)
{
    const auto file = Join(folder, name);
    return file && Delete(*file);
}

SafeFileWriter::~SafeFileWriter() { Abandon(); }

bool SafeFileWriter::Open(const std::filesystem::path& target)
{
    Abandon();
    _size = 0;
    _syncedSize = 0;
    _problem.clear();
    TargetCheck check = CheckTarget(target);
    _target = check.file;
    _targetExisted = check.exists;
    if (!check.problem.empty())
        return Fail(check.problem);

    std::string pattern = TemporaryPattern(_target);
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Fail("no file can be made in its folder: " + LastError());
    _fd = fd;
    _temporary = pattern;
    ::fcntl(_fd, F_SETFD, FD_CLOEXEC);
    // A replaced file keeps its permissions; a new one is readable like any other file of the folder.
    struct stat old{};
    const mode_t mode = (_targetExisted && ::stat(_target.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
    ::fchmod(_fd, mode);
    return true;
}

bool SafeFileWriter::Write(std::span<const uint8_t> bytes)
{
    if (!IsOpen())
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(_fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Fail("write: " + (written < 0 ? LastError() : std::string("nothing written")));
        done += static_cast<size_t>(written);
    }
    _size += bytes.size();
#ifdef __linux__
    // A large piece (a render's or a recording's) starts on its way to the disk at once, so the sync
    // at Commit waits for little more than the last piece rather than the whole file.
    if (bytes.size() >= kWritebackBytes)
        ::sync_file_range(_fd, static_cast<off_t>(_size - bytes.size()), static_cast<off_t>(bytes.size()),
                          SYNC_FILE_RANGE_WRITE);
#endif
    if (_size - _syncedSize >= kDataSyncBytes)
    {
        if (::fdatasync(_fd) != 0)
            return Fail("sync: " + LastError());
        _syncedSize = _size;
    }
    return true;
}

bool SafeFileWriter::WriteAt(std::uint64_t offset, std::span<const uint8_t> bytes)
{
    if (!IsOpen())
        return false;
    if (offset + bytes.size() > _size)
        return Fail("write past the end of what was written");
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written =
            ::pwrite(_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Fail("write: " + (written < 0 ? LastError() : std::string("nothing written")));
        done += static_cast<size_t>(written);
    }
    return true;
}

bool SafeFileWriter::Commit()
{
    if (!IsOpen())
        return false;
    if (::fsync(_fd) != 0)
        return Fail("sync: " + LastError());
    const int fd = std::exchange(_fd, -1);
    if (::close(fd) != 0)
        return Fail("close: " + LastError());
    // The target may have become something else since Open: never rename over a folder or a FIFO.
    const TargetCheck check = CheckTarget(_target);
    if (!check.problem.empty())
        return Fail(check.problem);
    if (::rename(_temporary.c_str(), _target.c_str()) != 0)
        return Fail("rename: " + LastError());
    _temporary.clear();
    if (!SyncFolder(_target.parent_path()))
        Log::Warning("File written, but its folder could not be synced: " + _target.string() + " (" + LastError() +
                     ")");
    return true;
}

void SafeFileWriter::Abandon()
{
    if (_fd >= 0)
        ::close(std::exchange(_fd, -1));
    if (!_temporary.empty())
        ::unlink(_temporary.c_str());
    _temporary.clear();
}

bool SafeFileWriter::Fail(std::string problem)
{
    _problem = std::move(problem);
    Log::Error("File can not be written: " + Quoted(_target.string()) + " (" + _problem + ")" +
               (_targetExisted ? "; the old file is kept." : "."));
    Abandon();
    return false;
}
} // namespace wf
