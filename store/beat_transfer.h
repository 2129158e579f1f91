// Moving a saved beat between its slot and a beat file: export writes the slot's session as a beat
// file through the safe file writer (the old file stays whole if writing fails); import reads a file
// and saves it into a slot only when the whole file is a beat, so a refused file changes nothing.
// Message thread (file I/O).
#pragma once

#include <filesystem>
#include <string>

namespace wf
{
class PreferenceStore;

namespace beat_transfer
{
// The outcome, with a sentence for the user ("Saved Beat 3 is empty; there is nothing to export");
// the caller shows it (and logs it), nothing here writes to the log.
struct Result
{
    bool ok = false;
    std::string message;
};

// Writes the beat of `slot` into `file`.
Result Export(const PreferenceStore& store, int slot, const std::filesystem::path& file);
// Reads `file` and saves it into `slot` (overwriting what the slot held), dated `date`.
Result Import(PreferenceStore& store, const std::filesystem::path& file, int slot, const std::string& date);
} // namespace beat_transfer
} // namespace wf
