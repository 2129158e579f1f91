// The most recent block of the final mix for the level meter and the visualizers: the audio thread
// publishes each block whole and the UI thread always reads one complete block, never one being
// written (three buffers, handed over by one atomic exchange; no lock, no allocation).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace wf
{
class MixLevels
{
  public:
    // Values kept per block; a longer block keeps its first kValues values.
    static constexpr int kValues = 2048;

    // Audio thread: the block of frames × channels interleaved values becomes the latest one.
    void Publish(const float* interleaved, int frames, int channels) noexcept;
    // UI thread: copies the latest block into `out` (as much as fits) and returns how many values it
    // copied; 0 before the first block. `channels` (when given) receives its channel count.
    int Read(std::span<float> out, int* channels = nullptr);
    // UI thread: the number of blocks published so far.
    std::uint64_t Blocks() const noexcept { return _blocks.load(std::memory_order_acquire); }

  private:
    struct Block
    {
        std::array<float, kValues> values{};
        int count = 0;
        int channels = 0;
    };
    static constexpr int kFresh = 4; // set in _middle when it holds a block the reader has not taken

    std::array<Block, 3> _buffers{};
    std::atomic<int> _middle{1};
    int _back = 0;  // audio thread's
    int _front = 2; // UI thread's
    std::atomic<std::uint64_t> _blocks{0};
};
} // namespace wf
