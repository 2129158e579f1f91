// A file written piece by piece beside the place it will have, and put there only once it is
// complete: a hidden temporary file in the target folder, every write checked, synced, then renamed.
// A recording is committed without ever replacing another file; a trimmed recording replaces its old
// file in one rename, so a crash leaves either the old file or the new one, never half of one.
// Dropped without Commit, the temporary file is removed. One thread at a time (a worker or the UI
// thread); never the audio thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace wf
{
class RecordingFile
{
  public:
    enum class Mode
    {
        NeverReplace, // Commit fails (temporary kept) when a file already has the target's name
        Replace       // Commit swaps the new file in for the old one atomically
    };

    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Creates the temporary file in `folder`; false with a log line when the folder can not take it.
    bool Open(const std::filesystem::path& folder);
    // Appends the bytes; false once any write failed (a full disk). Size() counts what reached the file.
    bool Write(std::span<const std::uint8_t> bytes);
    // Overwrites bytes already in the file (the header of a finished recording).
    bool WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    // Cuts the file to `size` bytes (a recording cut short keeps whole frames).
    bool Truncate(std::int64_t size);
    // Pushes what was written so far to the disk.
    bool Sync();
    // Syncs, closes and renames the file to `target` (in the same folder). False with a log line on
    // failure; with NeverReplace and a taken name the finished temporary file stays for another Commit.
    bool Commit(const std::filesystem::path& target, Mode mode);
    // Removes the temporary file.
    void Abandon();

    bool IsOpen() const { return _fd >= 0; }
    bool HasFile() const { return !_temporary.empty(); }
    std::int64_t Size() const { return _size; }
    // True once a write, sync or truncation failed; Problem() says what happened in the user's words.
    bool Failed() const { return _failed; }
    const std::string& Problem() const { return _problem; }
    // True when the last Commit found the target's name taken.
    bool TargetWasTaken() const { return _targetTaken; }

  private:
    bool Fail(std::string_view what, int error);
    bool Close();

    int _fd = -1;
    std::filesystem::path _folder;
    std::filesystem::path _temporary;
    std::int64_t _size = 0;
    bool _failed = false;
    bool _targetTaken = false;
    std::string _problem;
};
} // namespace wf
