// The recent final mix for the visualizers. A final-mix tap hands every block to the frame loop
// through a fixed single-producer single-consumer FIFO (juce::AbstractFifo): the audio thread never
// allocates, locks or waits, and a block that does not fit is dropped and counted. Once per frame the
// frame loop collects what arrived into a history of the last kHistoryFrames frames, which the
// spectrum bars and the level meter read.
//
// It is a component: attach it before the visualizers that read it (they read in LateUpdate, it
// collects in Update). The mixer must outlive it. Everything but OnMix is for the message thread.
#pragma once

#include "platform/audio/mix_tap.h"
#include "platform/frame/behaviour.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wf
{
class AudioMixer;

class MixHistory final : public Behaviour, public MixTap
{
  public:
    // Frames of the mix kept for the frame loop (enough for the largest spectrum of 4096 values).
    static constexpr int kHistoryFrames = 8192;
    // Values (frames × channels) the FIFO holds: a third of a second of stereo at 48 kHz.
    static constexpr int kFifoValues = 1 << 15;
    // Real seconds without a block after which the mix counts as silent (the device stopped).
    static constexpr double kStaleSeconds = 0.25;

    // Listens on the mixer's final mix from now until it is removed.
    explicit MixHistory(AudioMixer& mixer);
    ~MixHistory() override;

    // Audio thread: hands the block over; drops it whole when the frame loop has fallen behind.
    void OnMix(const float* interleaved, int frames, int channels,
               std::int64_t clockFrames) noexcept override;

    // Message thread: takes what arrived since the last call (Update does it once per frame).
    void Collect();
    // Frames collected so far (at most kHistoryFrames are kept).
    std::int64_t CollectedFrames() const { return _collected; }
    // Copies the last out.size() values of one channel, oldest first, into out; returns how many it
    // copied (fewer while the history is shorter; none when the mix went stale or the channel is absent).
    int LatestChannel(int channel, std::span<float> out) const;
    // Copies the most recent block of interleaved values into out: the last block the device rendered,
    // joined to the ones before it up to at least minValues values (a short block says little on its
    // own), at most out.size(). Returns how many it copied; none while fewer than minValues arrived.
    int LatestBlock(std::span<float> out, int minValues) const;
    // True while the mix keeps arriving (a block within the last kStaleSeconds).
    bool Fresh() const { return !Stale(); }
    // Blocks the FIFO could not take (the frame loop was too slow to collect them).
    std::uint64_t DroppedBlocks() const { return _dropped.load(std::memory_order_relaxed); }

  protected:
    void Update() override { Collect(); }
    void OnDestroy() override;

  private:
    void Reset(int channels);
    bool Stale() const;

    AudioMixer* _mixer;
    struct Handover; // the FIFO and its values, shared with the audio thread
    std::unique_ptr<Handover> _handover;
    std::atomic<std::uint64_t> _dropped{0};

    // Message thread only.
    std::vector<float> _history; // a ring of kHistoryFrames frames, interleaved
    std::int64_t _write = 0;     // values written into the ring so far
    std::int64_t _collected = 0;
    int _channels = 0;
    double _lastArrival = -1.0;
};
} // namespace wf
