// Writes 16-bit PCM WAV files block by block: the 44-byte little-endian header, then the values,
// clamped to full scale and rounded (half away from zero); the sizes in the header are written when
// the file is closed. One pass over each block converts it, counts what was clamped and finds its
// peak, eight or four values at a time; the bytes reach the disk in pieces of 256 KiB.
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
    // Appends frames × channels interleaved values; false once a write to the disk failed (a full
    // disk). The bytes are held until a whole piece is ready, so a failure may show only at a later
    // Write or at Close.
    bool Write(const float* interleaved, std::int64_t frames);
    // Writes the sizes and puts the file in place; false (the old file kept) when any write failed.
    bool Close();
    // Drops the file being written; the old file stays.
    void Abandon();

    bool IsOpen() const { return _out.IsOpen(); }
    std::int64_t FramesWritten() const { return _frames; }
    // Values that lay beyond full scale and were clamped.
    std::int64_t ClippedValues() const { return _clipped; }
    // The largest absolute value given so far, before clamping (NaN left out).
    float Peak() const { return _peak; }
    // Why Open, Write or Close failed, in a few words ("it is a folder, not a file").
    const std::string& Problem() const { return _problem.empty() ? _out.Problem() : _problem; }

  private:
    // Writes the bytes held; false when the write failed.
    bool Flush();

    SafeFileWriter _out;
    std::filesystem::path _file;
    std::vector<std::uint8_t> _bytes; // the piece being filled, kept between files
    std::size_t _held = 0;            // bytes of it filled
    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::int64_t _clipped = 0;
    float _peak = 0.0f;
    std::string _problem;
};
} // namespace wf
