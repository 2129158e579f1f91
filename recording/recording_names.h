// Names of the files the recorder writes in the data folder: recordings "Audio Recording (k).wav",
// exports "Export Clip.wav", "Export Clip (k).wav", saved copies "str.wav", "str (k).wav". UI thread
// (the free-name searches look at the disk).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wf
{
inline constexpr std::string_view kRecordingBaseName = "Audio Recording";
inline constexpr std::string_view kExportBaseName = "Export Clip";
inline constexpr std::string_view kSavedCopyBaseName = "str";
inline constexpr std::string_view kWavExtension = ".wav";

// base + " (" + k + ")", e.g. Audio Recording (3).
std::string NumberedName(std::string_view base, int number);
// The number k of a file named exactly "Audio Recording (k).wav" (k written plainly, 1 or more, no
// leading zero); nothing for any other name, exports and saved copies included.
std::optional<int> ParseRecordingNumber(std::string_view fileName);
// True when anything (a file, a folder, a dangling link) has the name name + ".wav" in folder.
bool WavNameTaken(const std::filesystem::path& folder, std::string_view name);
// The first of base (1), base (2), ... whose ".wav" file does not exist: a deleted number is reused.
std::string FreeNumberedName(const std::filesystem::path& folder, std::string_view base);
// base itself when base.wav does not exist, otherwise FreeNumberedName.
std::string FreeName(const std::filesystem::path& folder, std::string_view base);
} // namespace wf
