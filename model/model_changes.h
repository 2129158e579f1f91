// What changed in the musical model, for the views: the model counts each change per aspect, and a view
// keeps the counts it has seen and drains them once per frame instead of comparing every field.
// Message thread only.
#pragma once

#include <array>
#include <cstdint>

namespace wf
{
enum class ModelAspect
{
    Pattern,   // a step, a clear, a set loaded into the voices
    Selection, // the current pad, set or group the grid edits
    StepCount, // the shown step count or a pad's count
    Tempo,
    Transport, // play, pause, stop
    Sounds,    // a row's sound
    Effects,   // an effect slot
    Count
};

class ModelChanges
{
public:
    void Mark(ModelAspect aspect) { ++_counts[static_cast<std::size_t>(aspect)]; }
    std::uint64_t Count(ModelAspect aspect) const { return _counts[static_cast<std::size_t>(aspect)]; }

private:
    std::array<std::uint64_t, static_cast<std::size_t>(ModelAspect::Count)> _counts{};
};

// A view's side: true once for every aspect that changed since the view last drained it.
class ChangeWatch
{
public:
    bool Drain(const ModelChanges& changes, ModelAspect aspect)
    {
        std::uint64_t& seen = _seen[static_cast<std::size_t>(aspect)];
        const std::uint64_t now = changes.Count(aspect);
        if (_primed[static_cast<std::size_t>(aspect)] && now == seen)
            return false;
        _primed[static_cast<std::size_t>(aspect)] = true;
        seen = now;
        return true;
    }

private:
    std::array<std::uint64_t, static_cast<std::size_t>(ModelAspect::Count)> _seen{};
    std::array<bool, static_cast<std::size_t>(ModelAspect::Count)> _primed{};
};
} // namespace wf
