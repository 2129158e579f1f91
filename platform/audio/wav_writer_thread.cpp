#include "platform/audio/wav_writer_thread.h"

#include "platform/audio/master_limiter.h"
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wf
{
namespace
{
// Copies values into a chunk straight to memory, around the caches where the processor can: the mix
// thread never reads them again, and the writer thread reads them on another core, so bringing the
// chunk's lines into this core's cache first would only double the traffic.
void CopyPastCaches(float* to, const float* from, std::size_t count) noexcept
{
#if defined(__x86_64__)
    std::size_t i = 0;
    while (i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15u) != 0)
    {
        to[i] = from[i];
        ++i;
    }
    for (; i + 4 <= count; i += 4)
        _mm_stream_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < count; ++i)
        to[i] = from[i];
#else
    std::memcpy(to, from, count * sizeof(float));
#endif
}

// What was copied past the caches is in memory before the writer is told of it.
void CopiesInPlace() noexcept
{
#if defined(__x86_64__)
    _mm_sfence();
#endif
}
} // namespace

WavWriterThread::WavWriterThread(WavWriter& wav, int channels, int chunkFrames, int chunks)
    : _wav(wav), _channels(std::max(1, channels)),
      _chunkValues(static_cast<std::size_t>(std::max(1, chunkFrames)) * static_cast<std::size_t>(_channels))
{
    chunks = std::max(2, chunks);
    // Not cleared: every value is written before it is read. On large pages the mix's first filling
    // of the chunks costs a couple of page faults instead of a thousand.
    _chunks = LargeFloatBuffer(static_cast<std::size_t>(chunks) * _chunkValues);
    for (int i = chunks - 1; i >= 0; --i)
        _free.push_back(i);
    _thread = std::thread([this] { WriterLoop(); });
}

WavWriterThread::~WavWriterThread()
{
    Finish();
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    _thread.join();
}

bool WavWriterThread::Ok() const { return !_failed.load(std::memory_order_acquire); }

void WavWriterThread::QueueFilling()
{
    if (_filling >= 0)
    {
        if (_filled > 0)
            _full.emplace_back(_filling, _filled);
        else
            _free.push_back(_filling);
        _changed.notify_all();
    }
    _filling = -1;
    _filled = 0;
}

void WavWriterThread::LimitFirst(MasterLimiter& limiter, std::int64_t leaveOut)
{
    // Read by the writer only once a chunk was handed over under the lock.
    std::lock_guard lock(_mutex);
    _limiter = &limiter;
    _leaveOut = std::max<std::int64_t>(0, leaveOut);
}

bool WavWriterThread::Write(const float* interleaved, std::int64_t frames)
{
    auto values =
        static_cast<std::size_t>(std::max<std::int64_t>(0, frames)) * static_cast<std::size_t>(_channels);
    while (values > 0)
    {
        if (_filling < 0 || _filled == _chunkValues) HandOver();
        if (_filling < 0) return false; // a write failed: nothing more is taken
        const std::size_t n = std::min(values, _chunkValues - _filled);
        CopyPastCaches(Chunk(_filling) + _filled, interleaved, n);
        _filled += n;
        interleaved += n;
        values -= n;
    }
    return Ok();
}

void WavWriterThread::HandOver()
{
    const auto since = std::chrono::steady_clock::now();
    CopiesInPlace();
    std::unique_lock lock(_mutex);
    QueueFilling();
    _changed.wait(lock, [this] { return Failed() || !_free.empty(); });
    if (!Failed())
    {
        _filling = _free.back();
        _free.pop_back();
    }
    _waitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool WavWriterThread::Finish()
{
    const auto since = std::chrono::steady_clock::now();
    CopiesInPlace();
    std::unique_lock lock(_mutex);
    QueueFilling();
    _changed.wait(lock, [this] { return _full.empty() && !_writing; });
    _waitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    return !Failed();
}

void WavWriterThread::WriterLoop()
{
    std::unique_lock lock(_mutex);
    for (;;)
    {
        _changed.wait(lock, [this] { return _stop || !_full.empty(); });
        if (_full.empty()) return; // stopped with nothing left
        const auto [chunk, count] = _full.front();
        _full.pop_front();
        _writing = true;
        const bool drop = Failed();
        lock.unlock();
        // The limiter, the conversion and the disk run here, while the mix goes on.
        float* values = Chunk(chunk);
        auto frames = static_cast<std::int64_t>(count / static_cast<std::size_t>(_channels));
        if (_limiter != nullptr && !drop) _limiter->Process(values, static_cast<int>(frames), _channels);
        const std::int64_t left = std::min(_leaveOut, frames);
        _leaveOut -= left;
        frames -= left;
        const bool written = drop || frames == 0 || _wav.Write(values + left * _channels, frames);
        lock.lock();
        _writing = false;
        if (!written) _failed.store(true, std::memory_order_release);
        _free.push_back(chunk);
        _changed.notify_all();
    }
}
} // namespace wf
