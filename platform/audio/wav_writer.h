// Writes 16-bit PCM WAV files block by block: the 44-byte little-endian header, then the values,
// clamped to full scale and rounded; the sizes in the header are written when the file is closed.
// UI or worker thread only (it does file I/O); never the audio thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace wf
{
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file for this format; false with a log line when it can not.
    bool Open(const std::filesystem::path& file, int sampleRate, int channels);
    // Appends frames × channels interleaved values; false once a write failed.
    bool Write(const float* interleaved, std::int64_t frames);
    // Writes the sizes and closes; false when any write failed. Open files are closed on destruction.
    bool Close();

    bool IsOpen() const { return _out.is_open(); }
    std::int64_t FramesWritten() const { return _frames; }
    // Values that lay beyond full scale and were clamped.
    std::int64_t ClippedValues() const { return _clipped; }

private:
    std::ofstream _out;
    std::filesystem::path _file;
    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::int64_t _clipped = 0;
    bool _failed = false;
};
} // namespace wf
