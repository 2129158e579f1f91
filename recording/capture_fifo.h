// The lock-free hand-over of captured audio from the audio thread to the recording's writer thread: a
// fixed ring of 16-bit stereo frames over JUCE's single-producer single-consumer AbstractFifo. It is
// allocated once, so memory stays the same however long the recording runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace juce
{
class AbstractFifo;
}

namespace wf
{
class CaptureFifo
{
  public:
    static constexpr int kChannels = 2;

    // UI thread: room for capacityFrames frames (the only allocation).
    explicit CaptureFifo(int capacityFrames);
    ~CaptureFifo();
    CaptureFifo(const CaptureFifo&) = delete;
    CaptureFifo& operator=(const CaptureFifo&) = delete;

    // Audio thread: queues `frames` frames (2 values each) whole, or none of them when there is not
    // room for all; never waits, allocates or locks.
    bool Push(const std::int16_t* values, int frames) noexcept;
    // Writer thread: takes up to maxFrames frames into `out` (2 values each); returns how many.
    int Pop(std::int16_t* out, int maxFrames) noexcept;
    // Either thread: frames waiting to be taken.
    int ReadyFrames() const noexcept;
    int CapacityFrames() const noexcept;
    // Empties the ring; only while neither thread uses it.
    void Reset() noexcept;

  private:
    std::unique_ptr<juce::AbstractFifo> _fifo;
    std::vector<std::int16_t> _values;
};
} // namespace wf
