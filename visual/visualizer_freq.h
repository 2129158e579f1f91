// VisualizerFreq: a level meter of 16 bands over the last block of the final mix, with a peak hold
// that falls faster the longer it falls, once per frame (message thread).
//
// A band sums one run of the block's values, each weighted by its place in the block, and divides
// by the values read so far: the early bands are short runs of the block's start, the late ones long
// runs of its end. A block of fewer than 512 values leaves every band at 0 (finite; the bars rest).
#pragma once

#include "platform/frame/behaviour.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace wf
{
class ScreenObject;

class VisualizerFreq final : public Behaviour
{
  public:
    static constexpr int kBands = 16;
    static constexpr int kSlots = 32;
    // Values the meter reads at most per frame.
    static constexpr int kMaxLevels = 4096;
    // The shortest block that fills every band.
    static constexpr int kMinLevels = 512;

    // Copies the last mix block into its argument and returns how many values it copied.
    using BlockSource = std::function<int(std::span<float>)>;

    // Where the last mix block comes from (the visualizers' tap, or the recorder's published block).
    BlockSource mixBlock;
    // The block taken this frame.
    std::vector<float> audioLevels;
    // Band values; entries 0..15 are written.
    std::array<float, kSlots> freqBand{};
    // Peak-hold value per band and its current fall step.
    std::array<float, kSlots> bandBuffer{};
    std::array<float, kSlots> bufferDecrease{};
    // The meter's bars, one per band; each shows its band's peak as its vertical scale.
    std::vector<ScreenObject*> rects;
    // Upper limit of a bar's vertical scale (its lower limit is 1).
    float maxHeight = 4.0f;
    // Gain on the band values.
    float sensitivity = 1.0f;

    // The 16 bands of one block into freqBand (entries 16..31 are left alone).
    static void ComputeBands(std::span<const float> levels, float sensitivity,
                             std::span<float, kSlots> freqBand);
    // One frame of the peak hold over all 32 slots.
    static void HoldPeaks(std::span<const float, kSlots> freqBand, std::span<float, kSlots> bandBuffer,
                          std::span<float, kSlots> bufferDecrease);

  protected:
    void LateUpdate() override;
};
} // namespace wf
