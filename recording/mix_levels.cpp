/*
 * Passes blocks between two threads by swapping buffer indexes, so the writer and the reader each
 * own one buffer and the third waits in the middle.
 */
#include "recording/mix_levels.h"

#include <algorithm>
#include <cstring>

namespace wf
{
void MixLevels::Publish(const float* interleaved, int frames, int channels) noexcept
{
    Block& block = _buffers[static_cast<std::size_t>(_back)];
    block.count = std::clamp(frames * channels, 0, kValues);
    block.channels = channels;
    std::memcpy(block.values.data(), interleaved, sizeof(float) * static_cast<std::size_t>(block.count));
    // From the initial state, back 0 and middle 1, this stores 4 (index 0 plus the fresh bit) and
    // takes 1 as the next back buffer.
    _back = _middle.exchange(_back | kFresh, std::memory_order_acq_rel) & ~kFresh;
    _blocks.fetch_add(1, std::memory_order_release);
}

int MixLevels::Read(std::span<float> out, int* channels)
{
    if ((_middle.load(std::memory_order_acquire) & kFresh) != 0)
        _front = _middle.exchange(_front, std::memory_order_acq_rel) & ~kFresh;
    const Block& block = _buffers[static_cast<std::size_t>(_front)];
    const int n = std::min(block.count, static_cast<int>(out.size()));
    std::copy_n(block.values.begin(), n, out.begin());
    if (channels != nullptr) *channels = block.channels;
    return n;
}
} // namespace wf
