// Writes 16-bit PCM WAV files block by block: the 44-byte little-endian header, then the values,
// clamped to full scale and rounded; the sizes in the header are written when the file is closed.
// The file goes through the safe writer: until Close() succeeds the old file at the path stays as it
// was, and a writer destroyed (or a process killed) before then leaves it untouched.
// UI or worker thread only (it does file I/O); never the audio thread.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wf
{
class WavWriter
{
public:
    WavWriter() = default;
    // Abandons a file not closed: the old file stays.
    ~WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the file for this format; false with a log line when the format is unusable or the path
    // is refused (a folder, a FIFO, a read-only file, ...).
    bool Open(const std::filesystem::path& file, int sampleRate, int channels);
    // Appends frames × channels interleaved values; false once a write failed (a full disk).
    bool Write(const float* interleaved, std::int64_t frames);
    // Writes the sizes and puts the file in place; false (the old file kept) when any write failed.
    bool Close();
    // Drops the file being written; the old file stays.
    void Abandon() { _out.Abandon(); }

    bool IsOpen() const { return _out.IsOpen(); }
    std::int64_t FramesWritten() const { return _frames; }
    // Values that lay beyond full scale and were clamped.
    std::int64_t ClippedValues() const { return _clipped; }
    // Why Open, Write or Close failed, in a few words ("it is a folder, not a file").
    const std::string& Problem() const { return _problem.empty() ? _out.Problem() : _problem; }

private:
    SafeFileWriter _out;
    std::filesystem::path _file;
    std::vector<std::uint8_t> _bytes; // one block's values, reused
    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::int64_t _clipped = 0;
    std::string _problem;
};
} // namespace wf
