// Reads a WAV file into interleaved float values with the app's own RIFF reader, which trusts nothing
// the file says: only the `fmt ` and `data` chunks are read, every other chunk (loop points, broadcast
// texts, lists) is skipped by its size within the file's real length, and no allocation is larger
// than the file itself. It takes PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits, plain or
// WAVE_FORMAT_EXTENSIBLE, 1 or 2 channels, 8 to 192 kHz, and sounds of at most kMaxSoundSeconds.
// Values beyond full scale are clamped and NaN or infinity silenced, with one log line for the file.
// UI thread (or any thread but the audio thread): it reads the disk and logs.
#pragma once

#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace wf
{
// The longest sound the groovebox plays; longer files are refused rather than loaded.
constexpr double kMaxSoundSeconds = 60.0;

struct WavAudio
{
    ClipValues values; // frames × channels, interleaved
    // For a 16-bit PCM file, the same values as the whole numbers it holds (value × 32768); else empty.
    ClipWholes wholes;
    int channels = 0;
    double sampleRate = 0.0;
    std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(values.size()) / channels : 0; }
};

// The file's audio, or nothing with one log line naming the file and the problem. A sound longer than
// `maxSeconds` is refused (recordings pass a longer limit than the bank's sounds).
std::optional<WavAudio> ReadWavFile(const std::filesystem::path& file, double maxSeconds = kMaxSoundSeconds);
} // namespace wf
