// The ordered effect units of one audio source. The source owns the chain and guards changes to it
// with its lock; units are added on the UI thread (usually once, when the voice is built) and run in
// order on the audio thread.
#pragma once

#include "platform/audio/effect_unit.h"

#include <array>
#include <memory>

namespace wf
{
class EffectChain
{
public:
    static constexpr int kMaxUnits = 8;

    // UI thread, under the source's lock: appends a unit; false (unit dropped) when the chain is full.
    bool Add(std::unique_ptr<EffectUnit> unit);
    // UI thread, under the source's lock: sizes every unit for this format.
    void Prepare(double sampleRate, int channels, int maxFrames);

    // Any thread: the number of units and the unit at a position (null outside).
    int Size() const { return _count; }
    EffectUnit* At(int position) const;
    // UI thread: the first unit of a kind, null when there is none.
    template <typename Unit>
    Unit* Find() const
    {
        for (int i = 0; i < _count; ++i)
            if (auto* unit = dynamic_cast<Unit*>(_units[static_cast<std::size_t>(i)].get()))
                return unit;
        return nullptr;
    }

    // Audio thread: runs the enabled units in order, in place. A unit that was off in the last block
    // and is on now is reset first.
    void Process(float* interleaved, int frames, int channels) noexcept;

private:
    std::array<std::unique_ptr<EffectUnit>, kMaxUnits> _units;
    std::array<bool, kMaxUnits> _wasEnabled{};
    int _count = 0;
};
} // namespace wf
