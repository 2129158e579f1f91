// The chorus unit of a voice: the sound mixed half and half with a copy of itself delayed by about
// `delay` milliseconds, the delay swaying by ± depth × delay at `rate` hertz. The sway bends the
// copy's pitch a little and the mix with the untouched sound makes the slow shimmer of a chorus
// (the copy alone would only be a vibrato). Each channel sways a quarter turn apart, which widens a
// stereo sound.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/unit_parameter.h"

#include <memory>

namespace wf
{
class Chorus final : public EffectUnit
{
  public:
    static constexpr float kShortestDelayMs = 0.1f;
    static constexpr float kLongestDelayMs = 100.0f;
    static constexpr float kFastestRate = 20.0f; // hertz

    Chorus();
    ~Chorus() override;

    // Any thread: the values as given; the unit keeps the delay in 0.1 .. 100 ms, the rate in
    // 0 .. 20 Hz and the depth in 0 .. 1 (NaN keeps the last value).
    void SetDelay(float milliseconds) noexcept { _delay.Set(milliseconds); }
    float Delay() const noexcept { return _delay.Get(); }
    void SetRate(float hertz) noexcept { _rate.Set(hertz); }
    float Rate() const noexcept { return _rate.Get(); }
    void SetDepth(float depth) noexcept { _depth.Set(depth); }
    float Depth() const noexcept { return _depth.Get(); }

    void Prepare(double sampleRate, int channels, int maxFrames) override;
    void Process(float* interleaved, int frames, int channels) noexcept override;
    void Reset() noexcept override;
    // Audio thread: whether silence in would still give sound out: sound in the line within its
    // length, a glide under way or a new delay or depth not yet taken up (the sway itself may rest).
    bool Rings() const noexcept override;

  private:
    struct State;

    UnitParameter _delay{40.0f};
    UnitParameter _rate{0.8f};
    UnitParameter _depth{0.03f};
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
