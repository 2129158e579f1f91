// "Listening with numbers": peak, RMS, length and dominant frequency of finished bank files.
// Build-time tool code, main thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wf::bank
{
// Prints a Markdown table of the given sounds ("Drum/Kick", "Bass/Vocal A", ...) read from the bank folder.
// Returns false when a file is missing or unreadable (the line says which).
bool PrintReport(const std::filesystem::path& bank, const std::vector<std::string>& sounds);
} // namespace wf::bank
