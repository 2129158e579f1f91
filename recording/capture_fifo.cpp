/*
 * Moves stereo frames through a ring in which AbstractFifo keeps the positions and _values the
 * samples. Push and Pop each ask for a region, copy, and only then report it finished, which is
 * what lets the two threads share the buffer.
 */
#include "recording/capture_fifo.h"

#include "platform/juce_pch.h"

#include <algorithm>
#include <cstring>

namespace wf
{
// A capacity of 4 frames gives 5 slots and 10 values; 0 is raised to 2 slots, which hold one
// frame.
CaptureFifo::CaptureFifo(int capacityFrames)
    // AbstractFifo keeps one slot free to tell full from empty.
    : _fifo(std::make_unique<juce::AbstractFifo>(std::max(2, capacityFrames + 1))),
      _values(static_cast<std::size_t>(_fifo->getTotalSize()) * kChannels)
{
}

// Defined here because unique_ptr needs the complete AbstractFifo to delete it.
CaptureFifo::~CaptureFifo() = default;

bool CaptureFifo::Push(const std::int16_t* values, int frames) noexcept
{
    if (frames <= 0) return true;
    if (_fifo->getFreeSpace() < frames) return false;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The region may wrap: with 5 slots, 4 frames written from slot 3 become 2 at slot 3 and 2 at
    // slot 0.
    _fifo->prepareToWrite(frames, start1, size1, start2, size2);
    std::memcpy(_values.data() + start1 * kChannels, values, sizeof(std::int16_t) * kChannels * size1);
    if (size2 > 0)
        std::memcpy(_values.data() + start2 * kChannels, values + size1 * kChannels,
                    sizeof(std::int16_t) * kChannels * size2);
    _fifo->finishedWrite(size1 + size2);
    return true;
}

int CaptureFifo::Pop(std::int16_t* out, int maxFrames) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    _fifo->prepareToRead(maxFrames, start1, size1, start2, size2);
    if (size1 > 0)
        std::memcpy(out, _values.data() + start1 * kChannels, sizeof(std::int16_t) * kChannels * size1);
    if (size2 > 0)
        std::memcpy(out + size1 * kChannels, _values.data() + start2 * kChannels,
                    sizeof(std::int16_t) * kChannels * size2);
    // Releasing the slots before the copy would let Push overwrite them.
    _fifo->finishedRead(size1 + size2);
    return size1 + size2;
}

int CaptureFifo::ReadyFrames() const noexcept
{
    return _fifo->getNumReady();
}

int CaptureFifo::CapacityFrames() const noexcept
{
    return _fifo->getTotalSize() - 1;
}

void CaptureFifo::Reset() noexcept
{
    _fifo->reset();
}
} // namespace wf
