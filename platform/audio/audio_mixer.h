// The final mix: per block, every playing source's clip and callback, then its effect chain, then its
// volume and pan, summed (and sent to its reverb's room); then the shared rooms, one per reverb
// environment, add their wet sound; then the master limiter, the final-mix taps, and the audio clock
// moves on by the block. Two rows in one room cost one room; a room that has died away sleeps.
// A device (real or offline) calls Render on its audio thread; everything else is for the UI thread.
#pragma once

#include "platform/audio/audio_lock.h"
#include "platform/audio/effects/reverb_environments.h"
#include "platform/audio/master_limiter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace wf
{
class AudioSource;
class MixTap;
class RenderWorkers;
class ReverbRoom;

class AudioMixer
{
public:
    static constexpr int kMaxSources = 128;
    static constexpr int kMaxTaps = 8;

    // A mixer for this output format; blocks longer than maxBlockFrames are rendered in pieces.
    explicit AudioMixer(double sampleRate = 48000.0, int channels = 2, int maxBlockFrames = 1024);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // UI thread (a device about to start): changes the output format and re-sizes every source, effect
    // unit and room for it (the rooms start empty). Waits for a block in progress to end.
    void Prepare(double sampleRate, int channels, int maxBlockFrames);
    // Any thread: the output format.
    double SampleRate() const noexcept { return _sampleRate.load(std::memory_order_relaxed); }
    int Channels() const noexcept { return _channels.load(std::memory_order_relaxed); }
    int MaxBlockFrames() const noexcept { return _maxBlockFrames.load(std::memory_order_relaxed); }

    // Audio thread: writes `frames` interleaved frames of the final mix into `out` and advances the
    // clock. When the UI holds the mixer's lock the piece is silent but the clock still moves.
    void Render(float* out, int frames) noexcept;

    // Any thread: the audio clock, the first frame of the block being rendered (or of the next one).
    std::int64_t ClockFrames() const noexcept { return _clockFrames.load(std::memory_order_acquire); }
    double ClockSeconds() const noexcept { return static_cast<double>(ClockFrames()) / SampleRate(); }

    // UI thread: adds a listener on the final mix (false when there is no room); RemoveTap returns
    // only after the audio thread has let go of it.
    bool AddTap(MixTap* tap);
    void RemoveTap(MixTap* tap);

    // Any thread: keeps the final mix under full scale with the master limiter (off by default, so
    // measurements of single sources see their exact values; the app turns it on).
    void SetLimiterEnabled(bool enabled) noexcept { _limiterOn.store(enabled, std::memory_order_relaxed); }
    bool LimiterEnabled() const noexcept { return _limiterOn.load(std::memory_order_relaxed); }
    // UI thread: how late the final mix comes out of the limiter's look-ahead (0 while it is off), so a
    // file of the mix can start that much later and keep every hit where it was played.
    int LatencyFrames() const noexcept { return LimiterEnabled() ? _limiter.LatencyFrames() : 0; }

    // UI thread: renders the sources' blocks on `threads` threads (the audio thread and threads − 1
    // helpers; 1, the default, keeps everything on the audio thread); they are still summed in order on
    // the audio thread, so the mix is the same to the bit. The helpers spin between blocks: meant for
    // an offline render, which asks for 1 again when it ends. Waits for a block in progress to end.
    void SetRenderThreads(int threads);
    int RenderThreads() const;
    // Any thread: whether the next blocks share their sources out to those threads (true, the default)
    // or render them all on the audio thread while the helpers rest; the mix is the same either way.
    void ShareSources(bool share) noexcept { _shareSources.store(share, std::memory_order_relaxed); }

    // UI thread: sources currently in the mix.
    int SourceCount() const { return _sourceCount; }
    // Any thread: the shared rooms that sounded in the last block, one bit per environment in the
    // order of ReverbEnvironment (bit 0 Dizzy .. bit 6 Bathroom); the others slept, at no cost.
    unsigned SoundingRooms() const noexcept { return _soundingRooms.load(std::memory_order_relaxed); }

private:
    friend class AudioSource;
    bool Attach(AudioSource* source);
    void Detach(AudioSource* source);
    void PrepareRooms();
    void RenderPiece(float* out, int frames, int channels) noexcept;
    // Audio thread, while the sources of a block are mixed: the send bus of room `room` (0 .. 6).
    float* RoomBus(int room) noexcept;
    // Audio thread or a helper: the render half of source `index` for the piece being mixed.
    static void RenderSource(void* mixer, int index) noexcept;
    // Audio thread: the sum half of source `index` into the piece being mixed.
    static void SumSource(void* mixer, int index) noexcept;

    AudioLock _lock; // guards the source and tap lists and the format
    std::array<AudioSource*, kMaxSources> _sources{};
    int _sourceCount = 0;
    std::array<MixTap*, kMaxTaps> _taps{};
    int _tapCount = 0;

    std::atomic<double> _sampleRate;
    std::atomic<int> _channels;
    std::atomic<int> _maxBlockFrames;
    std::atomic<std::int64_t> _clockFrames{0};
    std::atomic<bool> _limiterOn{false};
    MasterLimiter _limiter; // audio thread only, but for Prepare under the lock
    // One room per environment, in the order of ReverbEnvironment: audio thread only, but for Prepare.
    std::array<std::unique_ptr<ReverbRoom>, kReverbEnvironmentCount> _rooms;
    std::atomic<unsigned> _soundingRooms{0};
    unsigned _fedRooms = 0; // audio thread: the rooms sent to in the block being mixed
    std::unique_ptr<RenderWorkers> _workers; // null: the sources render on the audio thread
    std::atomic<bool> _shareSources{true};   // false: the workers rest and the audio thread renders
    // The piece being mixed, for the helpers (written before the workers are started on it).
    float* _pieceOut = nullptr;
    int _pieceFrames = 0;
    int _pieceChannels = 0;
    double _pieceRate = 0.0;
};
} // namespace wf
