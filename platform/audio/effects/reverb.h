// The reverb unit of a voice: one of seven rooms (ReverbEnvironment), built from the room's published
// EFX values: early reflections tapped from a pre-delay line, then a late reverb from eight delay lines
// that feed back through an orthogonal mix, each line losing per pass what the room's decay times ask
// for at middle, high and low frequencies (so Sewer pipe rings long and metallic, Bathroom dies short
// and bright), with the room's echo and its slow pitch wobble (Dizzy, Drugged, Psychotic).
// The room's sound is added to the untouched sound. A new room fades the old tail out within one block
// and starts empty.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/reverb_environments.h"

#include <atomic>
#include <memory>

namespace wf
{
class Reverb final : public EffectUnit
{
  public:
    Reverb();
    ~Reverb() override;

    // Any thread: the room, heard from the next block.
    void SetEnvironment(ReverbEnvironment environment) noexcept
    {
        _environment.store(static_cast<int>(environment), std::memory_order_relaxed);
    }
    ReverbEnvironment Environment() const noexcept
    {
        return static_cast<ReverbEnvironment>(_environment.load(std::memory_order_relaxed));
    }

    void Prepare(double sampleRate, int channels, int maxFrames) override;
    void Process(float* interleaved, int frames, int channels) noexcept override;
    void Reset() noexcept override;

  private:
    struct State;

    std::atomic<int> _environment{static_cast<int>(ReverbEnvironment::SewerPipe)};
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
