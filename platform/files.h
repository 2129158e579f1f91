// Whole-file services for the data folder (recordings, thumbnails) or any other path: list, check,
// read, write atomically, delete. Functions taking a folder and a name refuse names that would leave
// the folder ("..", slashes, NUL). Any thread but the audio thread; they block on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

    // Every byte of the file, or nothing (with a log line) when it can not be read.
    static std::optional<Bytes> ReadAll(const std::filesystem::path& file);
    static std::optional<Bytes> ReadAll(const std::filesystem::path& folder, std::string_view name);

    // Replaces the file with `bytes` atomically: a temporary file in the same folder is written,
    // synced and renamed into place. On failure the old file is left as it was, the temporary file is
    // removed, and the answer is false with a log line.
    static bool WriteAll(const std::filesystem::path& file, std::span<const uint8_t> bytes);
    static bool WriteAll(const std::filesystem::path& folder, std::string_view name, std::span<const uint8_t> bytes);

    // Removes the file; true when it was removed, false when it was not there or can not be removed
    // (the latter with a log line).
    static bool Delete(const std::filesystem::path& file);
    static bool Delete(const std::filesystem::path& folder, std::string_view name);
};
} // namespace wf
