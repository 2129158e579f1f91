// What the effect units share about their parameters: the UI writes a value as an atomic at any time
// and the unit reads it at the start of its next block, holding it inside the unit's working range so
// that no value (NaN, infinity, negative, huge) can make the unit unstable or its output non-finite.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

namespace wf
{
// Any thread: `value` inside [low, high]; NaN gives `fallback`, anything beyond an end (infinity too)
// that end.
inline float Bounded(float value, float low, float high, float fallback) noexcept
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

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
