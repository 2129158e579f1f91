// The fallback output when no sound device opens: a thread of its own renders the mixer's blocks at
// real-time pace and discards them, so the audio clock, the voices and the final-mix taps run as they
// would with a device, silently.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace wf
{
class AudioMixer;

class PacedOfflineDevice
{
public:
    explicit PacedOfflineDevice(AudioMixer& mixer, int blockFrames = 256);
    ~PacedOfflineDevice();
    PacedOfflineDevice(const PacedOfflineDevice&) = delete;
    PacedOfflineDevice& operator=(const PacedOfflineDevice&) = delete;

    // UI thread: starts rendering on the device's own thread (nothing when already running).
    void Start();
    // UI thread: ends rendering and waits for the thread to finish.
    void Stop();
    bool IsRunning() const { return _thread.joinable(); }
    int BlockFrames() const { return _blockFrames; }

private:
    void Run();

    AudioMixer& _mixer;
    int _blockFrames;
    std::vector<float> _block;
    std::atomic<bool> _running{false};
    std::thread _thread;
};
} // namespace wf
