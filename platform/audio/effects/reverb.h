// The reverb unit of a voice: its send into one of the mixer's seven shared rooms (ReverbRoom), the
// room chosen by its environment. It leaves the voice's sound untouched where it sits on the chain;
// the source sends its block after its volume and pan into the room while the unit is on, so the
// channel strip, a mute and the voice's fades shape what reaches the room. Switching the unit off or
// choosing another room lets the old room's tail ring on; the new room answers from the next block.
// Only the first reverb on a chain sends.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/reverb_environments.h"

#include <atomic>

namespace wf
{
class Reverb final : public EffectUnit
{
  public:
    // Any thread: the room, heard from the next block.
    void SetEnvironment(ReverbEnvironment environment) noexcept
    {
        _environment.store(static_cast<int>(environment), std::memory_order_relaxed);
    }
    ReverbEnvironment Environment() const noexcept
    {
        return static_cast<ReverbEnvironment>(_environment.load(std::memory_order_relaxed));
    }
    // Any thread: the room as a position among the seven (0 .. 6); a value outside the environments
    // sends to Sewer pipe, whose values it would be given.
    int Room() const noexcept;

    // The sound passes untouched: there is nothing to size, forget or ring out here (the room holds
    // the tail).
    void Prepare(double, int, int) override {}
    void Process(float*, int, int) noexcept override {}
    void Reset() noexcept override {}
    bool Rings() const noexcept override { return false; }

  private:
    std::atomic<int> _environment{static_cast<int>(ReverbEnvironment::SewerPipe)};
};
} // namespace wf
