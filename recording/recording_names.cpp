/*
 * Builds, reads back and tests the numbered names that recordings, exports and saved copies carry.
 * The free-name searches count up from 1 and ask the disk at each step, so a result holds only
 * until something else takes that name.
 */
#include "recording/recording_names.h"

#include <charconv>

namespace wf
{
std::string NumberedName(std::string_view base, int number)
{
    return std::string(base) + " (" + std::to_string(number) + ")";
}

std::optional<int> ParseRecordingNumber(std::string_view fileName)
{
    const std::string prefix = std::string(kRecordingBaseName) + " (";
    const std::string suffix = ")" + std::string(kWavExtension);
    // The <= demands at least one character between the parentheses, so front() below has
    // something to read.
    if (fileName.size() <= prefix.size() + suffix.size() || !fileName.starts_with(prefix) ||
        !fileName.ends_with(suffix))
        return std::nullopt;
    const auto digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // Six digits always fit an int, and refusing a leading zero gives each number a single
    // spelling: "(7)" passes, "(07)" does not.
    if (digits.size() > 6 || digits.front() == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1) return std::nullopt;
    return number;
}

bool WavNameTaken(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code error;
    // When the status can not be read, exists() answers false and the name counts as free.
    return std::filesystem::exists(
        std::filesystem::symlink_status(folder / (std::string(name) + std::string(kWavExtension)), error));
}

std::string FreeNumberedName(const std::filesystem::path& folder, std::string_view base)
{
    for (int k = 1;; ++k)
        if (const auto name = NumberedName(base, k); !WavNameTaken(folder, name)) return name;
}

std::string FreeName(const std::filesystem::path& folder, std::string_view base)
{
    return WavNameTaken(folder, base) ? FreeNumberedName(folder, base) : std::string(base);
}
} // namespace wf
