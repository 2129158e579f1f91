// Writes a WAV file beside the mix: the mix thread hands its blocks over (copied into one of a few
// preallocated chunks), and a thread of its own converts and writes each full chunk through the
// WavWriter while the mix goes on. The file is the same, byte for byte, as writing on the mix thread.
// Every operation is for the one thread that mixes (never a real-time audio thread: handing over a
// chunk may wait for the writer to free one).
#pragma once

#include "platform/large_buffer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wf
{
class MasterLimiter;
class WavWriter;

class WavWriterThread
{
  public:
    // Starts the writer on an open `wav` of `channels` channels; chunks of `chunkFrames` frames, enough
    // of them that the mix goes on while the writer waits for a sync of the file as it grows.
    WavWriterThread(WavWriter& wav, int channels, int chunkFrames = 65536, int chunks = 8);
    // Writes what is still held (as Finish) and stops the thread.
    ~WavWriterThread();
    WavWriterThread(const WavWriterThread&) = delete;
    WavWriterThread& operator=(const WavWriterThread&) = delete;

    // Before the first Write: the mix comes in as it was before the master limiter, and the writer
    // limits it chunk by chunk (the very values of limiting it in the mix's blocks) and leaves out the
    // first `leaveOut` frames of what comes out, so the limiter's work is off the mix thread. The
    // limiter, prepared for the mix's rate and untouched since, is the writer's until Finish.
    void LimitFirst(MasterLimiter& limiter, std::int64_t leaveOut);
    // Appends frames × channels interleaved values; false once a write on the writer thread failed.
    bool Write(const float* interleaved, std::int64_t frames);
    // Hands over what is held and waits until everything is written; false when a write failed. The
    // WavWriter is the caller's again afterwards (its figures, Close).
    bool Finish();
    // False once a write failed (the rest is dropped).
    bool Ok() const;
    // Seconds the mix thread spent waiting for the writer: for a free chunk and at Finish.
    double WaitSeconds() const { return _waitSeconds; }

  private:
    void WriterLoop();
    // Hands the chunk being filled to the writer and takes a free one (waiting for it if need be).
    void HandOver();
    // With the lock held: queues the chunk being filled for the writer (or frees it when empty).
    void QueueFilling();
    bool Failed() const { return _failed.load(std::memory_order_acquire); }

    WavWriter& _wav;
    const int _channels;
    const std::size_t _chunkValues;
    float* Chunk(int index) noexcept { return _chunks.Data() + static_cast<std::size_t>(index) * _chunkValues; }
    LargeFloatBuffer _chunks; // the chunks, one after another
    int _filling = -1;       // mix thread: the chunk being filled, −1 none
    std::size_t _filled = 0; // values in it

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::pair<int, std::size_t>> _full; // chunks to write and their values, in order
    std::vector<int> _free;                        // chunks the mix may fill
    bool _writing = false;                         // the writer holds a chunk
    std::atomic<bool> _failed{false}; // set by the writer under the lock; read without it per block
    bool _stop = false;
    MasterLimiter* _limiter = nullptr; // writer thread (set before the first chunk)
    std::int64_t _leaveOut = 0;        // writer thread: frames still to leave out
    double _waitSeconds = 0.0;
    std::thread _thread;
};
} // namespace wf
