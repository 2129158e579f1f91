// Whole-file services for the data folder (recordings, thumbnails) or any other path: list, check,
// read, write atomically, delete; and the one safe writer every output file of the app goes through.
// Functions taking a folder and a name refuse names that would leave the folder ("..", slashes, NUL).
// Any thread but the audio thread; they block on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf
{
using Bytes = std::vector<uint8_t>;

class Files
{
public:
    // Regular files in `folder` whose names match `pattern` ('*' any run, '?' one character; case
    // matters), sorted by name. Empty (with a log line) when the folder can not be read.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& folder, std::string_view pattern);
    // True when `name` matches `pattern` as List() matches it.
    static bool Matches(std::string_view name, std::string_view pattern);

    // True when `name` names a file directly inside a folder: not empty, not "." or "..", no '/', '\\' or NUL.
    static bool IsSafeName(std::string_view name);
    // folder / name, or nothing (with a log line) when the name is not safe.
    static std::optional<std::filesystem::path> Join(const std::filesystem::path& folder, std::string_view name);

    // True when a regular file is at the path.
    static bool Exists(const std::filesystem::path& file);
    static bool Exists(const std::filesystem::path& folder, std::string_view name);

    // Every byte of the file, or nothing (with a log line) when it can not be read or is not a regular
    // file (a FIFO or a device is refused at once, never waited on).
    static std::optional<Bytes> ReadAll(const std::filesystem::path& file);
    static std::optional<Bytes> ReadAll(const std::filesystem::path& folder, std::string_view name);

    // Replaces the file with `bytes` atomically through a SafeFileWriter: refused targets and failures
    // give false with a log line and leave the old file as it was.
    static bool WriteAll(const std::filesystem::path& file, std::span<const uint8_t> bytes);
    static bool WriteAll(const std::filesystem::path& folder, std::string_view name, std::span<const uint8_t> bytes);

    // Removes the file; true when it was removed, false when it was not there or can not be removed
    // (the latter with a log line).
    static bool Delete(const std::filesystem::path& file);
    static bool Delete(const std::filesystem::path& folder, std::string_view name);
};
// Writes one output file block by block (a render, a recording) or at once (Files::WriteAll), so that
// the old file survives anything short of success: the bytes go to a temporary file beside the target,
// every write is checked, and only Commit() syncs it and renames it over the target. A writer dropped
// (or a process killed) before Commit() leaves the old file as it was. A target that exists and is not
// a regular file (a folder, a FIFO, a device) or that this user may not write is refused. Every
// failure answers false with one log line and removes the temporary file. One thread at a time.
class SafeFileWriter
{
public:
    SafeFileWriter() = default;
    // Abandons a file not committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Starts a new file for `target` (abandoning one still open); false when the target is refused or
    // no temporary file can be made beside it. A link to a file writes the file it points to.
    bool Open(const std::filesystem::path& target);
    // Appends bytes; false when the write fails (a full disk), after which the writer is closed. A
    // long file is synced now and then as it grows, so Commit's sync has only the last part to wait for.
    bool Write(std::span<const uint8_t> bytes);
    // Overwrites bytes already written from `offset` on (sizes in a header, known at the end).
    bool WriteAt(std::uint64_t offset, std::span<const uint8_t> bytes);
    // Syncs the file and renames it over the target; false when a step fails, the old file then kept.
    // The folder is synced last (a failure there is only logged: the new file is already in place).
    // The writer is closed afterwards either way.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return _fd >= 0; }
    // Bytes in the file so far.
    std::uint64_t Size() const { return _size; }
    const std::filesystem::path& Target() const { return _target; }
    // Why the last Open, Write, WriteAt or Commit failed, in a few words for a message
    // ("it is a folder, not a file", "write: No space left on device"); empty after success.
    const std::string& Problem() const { return _problem; }

private:
    bool Fail(std::string problem);

    int _fd = -1;
    std::filesystem::path _target;
    std::string _temporary;
    std::uint64_t _size = 0;
    std::uint64_t _syncedSize = 0; // bytes already synced to the disk
    bool _targetExisted = false;
    std::string _problem;
};
} // namespace wf
