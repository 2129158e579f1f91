// Beat files: a session as one JSON document that can leave the machine and come back, and that other
// tools can write. Version 1 of the format is described in docs/beat-format.md. Its core (format,
// version, tempo, and per playing group its current set, six sound names and up to four sets of
// on-steps) is required; every other field has a default, so the core alone is a whole beat.
// Reading refuses a document with a wrong type, an out-of-range value or an unknown sound name, with a
// message that names the field; unknown fields are ignored. Any thread (pure functions).
#pragma once

#include "store/session.h"

#include <optional>
#include <string>
#include <string_view>

namespace wf::beat_file
{
inline constexpr std::string_view kFormat = "wubforge-beat";
inline constexpr int kVersion = 1;
// Larger texts are refused before they are parsed.
inline constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

// The session as a complete, indented document of the current version.
std::string Write(const Session& session);

struct ReadResult
{
    std::optional<Session> session; // the beat, when the document is one
    std::string error;              // otherwise what is wrong, naming the field ("drums.sets[1].steps: ...")
};
ReadResult Read(std::string_view text);
} // namespace wf::beat_file
