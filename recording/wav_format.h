// The one file format of the recordings, exports and saved copies: a 44-byte little-endian header
// ("RIFF", size, "WAVE", a 16-byte "fmt " chunk for 16-bit PCM, "data", size) and signed 16-bit values
// interleaved by frame. The sample conversions are safe on the audio thread; everything else is for
// the UI or a worker thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wf
{
constexpr int kWavHeaderSize = 44;
using WavHeaderBytes = std::array<std::uint8_t, kWavHeaderSize>;

// The header for `dataBytes` bytes of samples: RIFF size = dataBytes + 36, byte rate R × C × 2,
// block align C × 2, 16 bits.
WavHeaderBytes WavHeader(int channels, int sampleRate, std::uint32_t dataBytes);

// Any thread: a mix value x (full scale 1) as a 16-bit sample: gain × (x × 32767), rounded to the
// nearest integer with halves to even, clamped to −32768..32767; NaN gives 0. A value beyond full scale
// becomes full scale rather than vanishing, so the frames after it keep their channels.
std::int16_t MixValueToPcm16(float x, float gain = 1.0f) noexcept;
// Any thread: the saved copy's rule: x × 32767 truncated toward zero, clamped the same way (a loud
// peak stays a peak instead of wrapping into a click of the opposite sign).
std::int16_t ClipValueToPcm16(float x) noexcept;

// Appends one 16-bit value as two little-endian bytes.
inline void PutPcm16(std::vector<std::uint8_t>& bytes, std::int16_t value)
{
    const auto u = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
}

// A whole WAV file in one pass: header, then every value through MixValueToPcm16 with `gain`.
// `values` holds whole frames (a trailing part of a frame is left out).
std::vector<std::uint8_t> EncodeWav(std::span<const float> values, int channels, int sampleRate,
                                    float gain = 1.0f);

// What a WAV file's header says, checked against the file's real size.
struct WavInfo
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floating = false; // float values rather than integer PCM
    std::int64_t dataOffset = 0;
    std::int64_t frames = 0;
    double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads only the chunk headers (nothing is allocated by what the file claims): PCM or float, 1 or 2
// channels, 8 to 192 kHz, a data chunk that lies within the file. Nothing, with the reason in `why`,
// for anything else.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string* why = nullptr);
} // namespace wf
