#include "recording/capture_writer.h"

#include "recording/capture_fifo.h"
#include "recording/wav_format.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <vector>

namespace wf
{
namespace
{
constexpr int kChunkFrames = 8192;
constexpr int kFrameBytes = CaptureFifo::kChannels * 2;
// Pushing the file to the disk now and then keeps the final sync of a long recording short.
constexpr std::int64_t kSyncEveryBytes = std::int64_t{4} << 20;
// How long the thread sleeps when the FIFO is empty; the FIFO holds seconds, so this never lets it fill.
constexpr auto kIdleWait = std::chrono::milliseconds(5);
constexpr std::int64_t kMaxDataBytes = (std::int64_t{0xffffffff} - 36) / kFrameBytes * kFrameBytes;
} // namespace

CaptureWriter::CaptureWriter(CaptureFifo& fifo) : _fifo(fifo) {}

CaptureWriter::~CaptureWriter()
{
    if (Running())
    {
        _stop.store(true, std::memory_order_release);
        _wake.notify_one();
        _thread.join();
    }
}

bool CaptureWriter::Start(const std::filesystem::path& folder, int sampleRate)
{
    if (Running()) return false;
    _sampleRate = sampleRate;
    _framesWritten.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _full.store(false, std::memory_order_relaxed);
    _stop.store(false, std::memory_order_relaxed);
    _bytesSinceSync = 0;
    if (!_file.Open(folder)) return false;
    const auto header = WavHeader(CaptureFifo::kChannels, sampleRate, 0);
    if (!_file.Write(header))
    {
        _file.Abandon();
        return false;
    }
    _thread = std::thread([this] { Run(); });
    return true;
}

void CaptureWriter::Run()
{
    std::vector<std::int16_t> values(static_cast<std::size_t>(kChunkFrames) * CaptureFifo::kChannels);
    for (;;)
    {
        // Read the stop request before the FIFO: whatever was queued before it is still taken below.
        const bool stopping = _stop.load(std::memory_order_acquire);
        const int frames = _fifo.Pop(values.data(), kChunkFrames);
        if (frames > 0)
        {
            WriteFrames(values.data(), frames);
            continue;
        }
        if (stopping) return;
        std::unique_lock lock(_wakeMutex);
        _wake.wait_for(lock, kIdleWait, [this] { return _stop.load(std::memory_order_acquire); });
    }
}

void CaptureWriter::WriteFrames(const std::int16_t* values, int frames)
{
    if (_failed.load(std::memory_order_relaxed)) return;
    // A WAV file counts its bytes in 32 bits: a recording of more than six hours ends there.
    const std::int64_t room = (kMaxDataBytes - (_file.Size() - kWavHeaderSize)) / kFrameBytes;
    const bool limited = frames > room;
    if (limited) frames = static_cast<int>(room);
    const std::size_t count = static_cast<std::size_t>(frames) * CaptureFifo::kChannels;
    _bytes.resize(count * 2);
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(_bytes.data(), values, _bytes.size());
    else
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto u = static_cast<std::uint16_t>(values[i]);
            _bytes[2 * i] = static_cast<std::uint8_t>(u & 0xff);
            _bytes[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
        }
    const bool written = _file.Write(_bytes);
    _framesWritten.store((_file.Size() - kWavHeaderSize) / kFrameBytes, std::memory_order_relaxed);
    // The file's problem text is complete before the flag tells the UI thread to read it.
    if (limited) _full.store(true, std::memory_order_relaxed);
    if (!written || limited)
    {
        _failed.store(true, std::memory_order_release);
        return;
    }
    _bytesSinceSync += static_cast<std::int64_t>(_bytes.size());
    if (_bytesSinceSync >= kSyncEveryBytes)
    {
        _file.Sync();
        _bytesSinceSync = 0;
    }
}

void CaptureWriter::Finish()
{
    if (Running())
    {
        _stop.store(true, std::memory_order_release);
        _wake.notify_one();
        _thread.join();
    }
    if (!_file.IsOpen()) return;
    // A write cut short by a full disk may end inside a frame: keep whole frames only.
    const std::int64_t frames = (_file.Size() - kWavHeaderSize) / kFrameBytes;
    const std::int64_t size = kWavHeaderSize + frames * kFrameBytes;
    if (_file.Size() != size) _file.Truncate(size);
    _framesWritten.store(frames, std::memory_order_relaxed);
    const auto header =
        WavHeader(CaptureFifo::kChannels, _sampleRate, static_cast<std::uint32_t>(frames * kFrameBytes));
    _file.WriteAt(0, header);
}
} // namespace wf
