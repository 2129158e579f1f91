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

namespace wf
{
namespace
{
std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name)
        out += (c == '\0') ? std::string("\\0") : std::string(1, c);
    return out + "\"";
}

std::string LastError() { return std::strerror(errno); }

bool WriteFully(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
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
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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
    const std::filesystem::path folder = file.parent_path();
    std::string pattern = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
    {
        Log::Error("File can not be written: " + file.string() + " (" + LastError() + ")");
        return false;
    }
    const std::string temporary = pattern;
    auto fail = [&](std::string_view what) {
        Log::Error("File can not be written: " + file.string() + " (" + std::string(what) + ": " + LastError() +
                   "); the old file is kept.");
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };

    // A replaced file keeps its permissions; a new one is readable like any other file of the folder.
    struct stat old{};
    const mode_t mode = (::stat(file.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    if (!WriteFully(fd, bytes))
        return fail("write");
    if (::fsync(fd) != 0)
        return fail("sync");
    if (::close(fd) != 0)
    {
        Log::Error("File can not be written: " + file.string() + " (close: " + LastError() + "); the old file is kept.");
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0)
    {
        Log::Error("File can not be written: " + file.string() + " (rename: " + LastError() + "); the old file is kept.");
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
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
} // namespace wf
