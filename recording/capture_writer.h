// The recording's writer thread: while a capture runs it takes the captured frames out of the capture
// FIFO and appends them to the recording file, so the file grows as the user plays and a stop has only
// the last moments and the header left to write. A write that fails (a full disk) ends the writing:
// what reached the disk stays, and the rest is taken from the FIFO and let go so the audio thread
// never finds it full.
#pragma once

#include "recording/recording_file.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace wf
{
class CaptureFifo;

class CaptureWriter
{
  public:
    explicit CaptureWriter(CaptureFifo& fifo);
    // Ends a running writer; its file is removed unless Finish ran.
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // UI thread: opens a new recording file in folder (the header of an empty stereo 16-bit WAV at this
    // rate) and starts the thread. False with a log line when the file can not be made.
    bool Start(const std::filesystem::path& folder, int sampleRate);
    // UI thread, once the audio thread no longer pushes: takes every frame still queued, stops the
    // thread, cuts the file to whole frames and writes its final header. The file then waits in
    // File() for its Commit.
    void Finish();
    bool Running() const { return _thread.joinable(); }

    // The file; while the thread runs, read its Problem() only once WriteFailed() is true.
    RecordingFile& File() { return _file; }
    const RecordingFile& File() const { return _file; }
    // Any thread: frames that reached the file, and whether a write failed.
    std::int64_t FramesWritten() const noexcept { return _framesWritten.load(std::memory_order_relaxed); }
    bool WriteFailed() const noexcept { return _failed.load(std::memory_order_acquire); }
    // True when the writing ended because the file reached the largest size a WAV file can have.
    bool ReachedLargestFile() const noexcept { return _full.load(std::memory_order_relaxed); }

  private:
    void Run();
    void WriteFrames(const std::int16_t* values, int frames);

    CaptureFifo& _fifo;
    RecordingFile _file;
    int _sampleRate = 0;
    std::thread _thread;
    std::mutex _wakeMutex;
    std::condition_variable _wake;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _full{false};
    std::atomic<std::int64_t> _framesWritten{0};
    // Writer thread's.
    std::int64_t _bytesSinceSync = 0;
    std::vector<std::uint8_t> _bytes;
};
} // namespace wf
