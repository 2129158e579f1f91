/*
 * Carries mixed audio from the audio thread into a ring that the frame loop can read at leisure.
 * OnMix copies a block into the FIFO, Collect drains it into the ring, and the two Latest calls
 * copy out the newest part. The threads share just the handover and the drop counter; the ring and
 * its counters belong to the frame loop. Data older than the stale limit is withheld from readers.
 */
#include "visual/mix_history.h"

#include "platform/audio/audio_mixer.h"
#include "platform/juce_pch.h"

#include <algorithm>

namespace wf
{
struct MixHistory::Handover
{
    juce::AbstractFifo fifo{kFifoValues};
    std::vector<float> values = std::vector<float>(kFifoValues);
    std::atomic<int> channels{0};
    std::atomic<int> lastBlockValues{0};
};

// The FIFO and the ring exist before the tap is added, because blocks may arrive from that moment
// on.
MixHistory::MixHistory(AudioMixer& mixer) : _mixer(&mixer), _handover(std::make_unique<Handover>())
{
    Reset(mixer.Channels());
    _mixer->AddTap(this);
}

MixHistory::~MixHistory()
{
    if (_mixer != nullptr) _mixer->RemoveTap(this);
}

void MixHistory::OnDestroy()
{
    // Clearing the pointer afterwards keeps the destructor from removing the tap a second time.
    _mixer->RemoveTap(this);
    _mixer = nullptr;
}

void MixHistory::OnMix(const float* interleaved, int frames, int channels, std::int64_t) noexcept
{
    const int count = frames * channels;
    if (count <= 0) return;
    Handover& h = *_handover;
    // Dropping the block whole keeps the FIFO aligned to frames; a partial copy could swap the
    // channels from there on.
    if (h.fifo.getFreeSpace() < count)
    {
        _dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // The free space may wrap round the end of the buffer, hence two pieces. The scope publishes
    // the write when it is destroyed, so the reader sees the values only after both copies are
    // done.
    const auto scope = h.fifo.write(count);
    std::copy_n(interleaved, scope.blockSize1, h.values.data() + scope.startIndex1);
    std::copy_n(interleaved + scope.blockSize1, scope.blockSize2, h.values.data() + scope.startIndex2);
    h.channels.store(channels, std::memory_order_relaxed);
    h.lastBlockValues.store(count, std::memory_order_relaxed);
}

void MixHistory::Reset(int channels)
{
    // At least one channel, because the count later serves as a divisor.
    _channels = std::max(1, channels);
    _history.assign(static_cast<std::size_t>(kHistoryFrames * _channels), 0.0f);
    _write = 0;
    _collected = 0;
}

void MixHistory::Collect()
{
    Handover& h = *_handover;
    const int ready = h.fifo.getNumReady();
    if (ready <= 0) return;
    // The mixer changes its channel count only while the device restarts; what came before is gone.
    if (const int channels = h.channels.load(std::memory_order_relaxed);
        channels > 0 && channels != _channels)
        Reset(channels);
    const auto ring = static_cast<std::int64_t>(_history.size());
    const auto take = [&](int start, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            // The write count keeps growing and only its remainder picks the slot, so it also
            // tells how much of the ring has been filled.
            const float value = h.values[static_cast<std::size_t>(start + i)];
            // A broken source must not turn the bars into NaN.
            _history[static_cast<std::size_t>(_write++ % ring)] = std::isfinite(value) ? value : 0.0f;
        }
    };
    const auto scope = h.fifo.read(ready);
    take(scope.startIndex1, scope.blockSize1);
    take(scope.startIndex2, scope.blockSize2);
    _collected += ready / _channels;
    _lastArrival = Time().realTimeSinceStart;
}

bool MixHistory::Stale() const
{
    // The initial arrival time of -1 makes the mix stale until the first block is collected.
    return _lastArrival < 0.0 || Time().realTimeSinceStart - _lastArrival > kStaleSeconds;
}

int MixHistory::LatestChannel(int channel, std::span<float> out) const
{
    if (channel < 0 || channel >= _channels || Stale()) return 0;
    const auto ring = static_cast<std::int64_t>(_history.size());
    const std::int64_t frames =
        std::min<std::int64_t>({static_cast<std::int64_t>(out.size()), _write / _channels, kHistoryFrames});
    // Index of the first wanted value, counted like the write count: with 20 stereo values written
    // and 4 frames wanted, (10 - 4) * 2 = 12 for channel 0, then 14, 16 and 18.
    std::int64_t at = (_write / _channels - frames) * _channels + channel;
    for (std::int64_t i = 0; i < frames; ++i, at += _channels)
        out[static_cast<std::size_t>(i)] = _history[static_cast<std::size_t>(at % ring)];
    return static_cast<int>(frames);
}

int MixHistory::LatestBlock(std::span<float> out, int minValues) const
{
    if (Stale()) return 0;
    const auto ring = static_cast<std::int64_t>(_history.size());
    const int last = _handover->lastBlockValues.load(std::memory_order_relaxed);
    // A last block of 256 values with a minimum of 512 asks for 512, then is limited by the room
    // in out and by what the ring holds.
    std::int64_t count = std::min<std::int64_t>(
        {std::max(last, minValues), static_cast<std::int64_t>(out.size()), std::min(_write, ring)});
    count -= count % _channels; // whole frames only
    if (count <= 0 || count < minValues) return 0;
    for (std::int64_t i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = _history[static_cast<std::size_t>((_write - count + i) % ring)];
    return static_cast<int>(count);
}
} // namespace wf
