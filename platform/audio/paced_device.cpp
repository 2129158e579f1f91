/*
 * One thread renders a block into a scratch buffer, then sleeps until a deadline that moves on by
 * one block's duration each time. Start and Stop bracket that thread, and its handle tells whether
 * it runs.
 */
#include "platform/audio/paced_device.h"

#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <chrono>

namespace wf
{
PacedOfflineDevice::PacedOfflineDevice(AudioMixer& mixer, int blockFrames)
    : _mixer(mixer), _blockFrames(std::max(1, blockFrames))
{
}

PacedOfflineDevice::~PacedOfflineDevice() { Stop(); }

void PacedOfflineDevice::Start()
{
    if (_thread.joinable())
        return;
    // Sized before the thread exists, because Run writes a full block into it on its first pass.
    _block.assign(static_cast<std::size_t>(_blockFrames) * static_cast<std::size_t>(_mixer.Channels()), 0.0f);
    _running.store(true);
    _thread = std::thread([this] { Run(); });
}

void PacedOfflineDevice::Stop()
{
    _running.store(false);
    if (_thread.joinable())
        _thread.join();
}

void PacedOfflineDevice::Run()
{
    using Clock = std::chrono::steady_clock;
    // 256 frames at 48000 Hz last about 5.33 ms, so a stall counts from roughly 43 ms behind.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(_blockFrames) / _mixer.SampleRate()));
    auto due = Clock::now();
    while (_running.load(std::memory_order_relaxed))
    {
        _mixer.Render(_block.data(), _blockFrames);
        due += blockTime;
        const auto now = Clock::now();
        // After a stall (a suspended machine) carry on from now instead of rushing to catch up.
        if (now - due > blockTime * 8)
            due = now;
        std::this_thread::sleep_until(due);
    }
}
} // namespace wf
