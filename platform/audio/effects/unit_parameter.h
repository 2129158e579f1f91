// What the effect units share: the format they were prepared for, and their parameters, which the UI
// writes as atomics at any time and the unit reads at the start of its next block, holding each inside
// the unit's working range so that no value (NaN, infinity, negative, huge) can make the unit unstable
// or its output non-finite.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace wf
{
// Any thread: `value` inside [low, high]; NaN gives `fallback`, anything beyond an end (infinity too)
// that end.
inline float Bounded(float value, float low, float high, float fallback) noexcept
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// The output format a unit was prepared for.
struct UnitFormat
{
    double rate = 48000.0;
    int channels = 1;
    int maxFrames = 1;

    // UI thread: the format Prepare was given, nonsense values replaced by sane ones.
    static UnitFormat Of(double sampleRate, int channelCount, int blockFrames) noexcept
    {
        return {sampleRate > 0.0 ? sampleRate : 48000.0, std::max(channelCount, 1), std::max(blockFrames, 1)};
    }
    // Audio thread: whether a block of this size and channel count is one the unit was prepared for.
    bool Takes(int frames, int channelCount) const noexcept
    {
        return channelCount == channels && frames > 0 && frames <= maxFrames;
    }
    // Values in the largest block.
    std::size_t BlockValues() const noexcept
    {
        return static_cast<std::size_t>(maxFrames) * static_cast<std::size_t>(channels);
    }
};

// One parameter of a unit: written by the UI, read once per block by the audio thread.
class UnitParameter
{
  public:
    explicit UnitParameter(float initial) noexcept : _value(initial) {}

    // Any thread: the value as given (the unit applies its own limits when it reads it).
    void Set(float value) noexcept { _value.store(value, std::memory_order_relaxed); }
    float Get() const noexcept { return _value.load(std::memory_order_relaxed); }

  private:
    std::atomic<float> _value;
};
} // namespace wf
