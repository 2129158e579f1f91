// The ordered effect units of one audio source. The source owns the chain and guards changes to it
// with its lock; units are added on the UI thread (usually once, when the voice is built) and run in
// order on the audio thread. A chain fed silence runs only the units that still ring, so an idle voice
// costs nothing once its tails have died. The first reverb on the chain is the source's send into the
// mixer's shared room: it passes the sound untouched, and the source sends after volume and pan.
#pragma once

#include "platform/audio/effect_unit.h"

#include <array>
#include <cstdint>
#include <memory>

namespace wf
{
class Reverb;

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
    template <typename Unit> Unit* Find() const
    {
        for (int i = 0; i < _count; ++i)
            if (auto* unit = dynamic_cast<Unit*>(_units[static_cast<std::size_t>(i)].get())) return unit;
        return nullptr;
    }

    // Any thread: the source's reverb send (the first reverb added), null when there is none.
    const Reverb* Send() const { return _send; }

    // Audio thread: runs the enabled units in order, in place. A unit that was off in the last block
    // and is on now is reset first. `sounding` false says the block holds silence: units that no
    // longer ring are skipped and the block is left as it is. Returns whether the block may now hold
    // sound (false: it is still silence, untouched).
    bool Process(float* interleaved, int frames, int channels, bool sounding = true) noexcept;

    // Audio thread: every unit is off and none has been switched since the last Process found so (the
    // chain would leave a block as it is).
    bool StaysOff() const noexcept { return _allOff && EffectUnit::Switches() == _allOffAt; }

  private:
    // Audio thread: whether the unit at `position` is on, resetting it when it was off in the last block.
    bool SwitchedOn(int position) noexcept;

    std::array<std::unique_ptr<EffectUnit>, kMaxUnits> _units;
    const Reverb* _send = nullptr;
    std::array<bool, kMaxUnits> _wasEnabled{};
    std::array<bool, kMaxUnits> _joinsNext{}; // the unit runs the next one with it (Join said yes)
    std::array<int, kMaxUnits> _fetching{};   // the positions of the units that fetch ahead
    int _fetchingCount = 0;
    int _count = 0;
    // Audio thread: every unit was off when the units' switches stood at _allOffAt (a voice without
    // effects, the usual case, then costs one look per block).
    bool _allOff = false;
    std::uint32_t _allOffAt = 0;
};
} // namespace wf
