// The distortion unit of a voice: a soft-clipping wave shaper whose drive grows with the level, from
// 0 (clean, the sound passes untouched) to 1 (a hard, fuzzy square). The output level is held near
// the input's by a slow make-up gain, so turning the level up adds grit, not loudness.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/unit_parameter.h"

#include <memory>

namespace wf
{
class Distortion final : public EffectUnit
{
  public:
    Distortion();
    ~Distortion() override;

    // Any thread: the level as given; the unit keeps it in 0 .. 1 (NaN keeps the last level).
    void SetLevel(float level) noexcept { _level.Set(level); }
    float Level() const noexcept { return _level.Get(); }

    void Prepare(double sampleRate, int channels, int maxFrames) override;
    void Process(float* interleaved, int frames, int channels) noexcept override;
    void Reset() noexcept override;
    // Audio thread: whether the unit still carries something from the last sound into the next: a level
    // glide under way or a new level not yet taken up, or a loudness measure of its make-up gain above
    // about 1e-8 (the shaper itself turns silence into silence).
    bool Rings() const noexcept override;

  private:
    struct State;

    UnitParameter _level{0.5f};
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
