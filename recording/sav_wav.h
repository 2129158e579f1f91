// SavWav: the record panel's "save to device" copy of a clip: a 16-bit WAV of the clip's own channel
// count and rate, values truncated toward zero and clamped to full scale. It is saved under a free
// name in the folder ("str.wav", then "str (1).wav", ...), never over another file. UI thread.
#pragma once

#include "recording/clip_tools.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace wf
{
class SavWav
{
  public:
    // Saves the clip under `name` (".wav" is added unless it already ends so, in any letter case) or
    // the next free variant of it; the file written, or nothing with a log line.
    static std::optional<std::filesystem::path> Save(const std::filesystem::path& folder,
                                                     std::string_view name, const ClipPtr& clip);
    // The file's bytes: header (C = the clip's channels, R = its frequency, data = frames × C × 2),
    // then every value.
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);
};
} // namespace wf
