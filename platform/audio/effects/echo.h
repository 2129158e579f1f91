// The echo unit of a voice: repeats the sound every `delay` milliseconds, each repeat `decay ratio`
// times the one before, mixed with the untouched sound at the dry level and the repeats at the wet
// level. The delay line has room for two seconds, the longest delay the unit takes, but walks only as
// much of it as the delay in use; a new delay crossfades from the old one (a longer one once the line
// has held the sound that long) and the levels glide, so turning a knob mid-beat does not click.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/unit_parameter.h"

#include <memory>

namespace wf
{
class Echo final : public EffectUnit
{
  public:
    static constexpr float kLongestDelayMs = 2000.0f;
    static constexpr float kShortestDelayMs = 1.0f;
    // Below 1, so repeats always die away.
    static constexpr float kHighestDecayRatio = 0.99f;

    Echo();
    ~Echo() override;

    // Any thread: the values as given; the unit keeps the delay in 1 .. 2000 ms, the decay ratio in
    // 0 .. 0.99 and both mixes in 0 .. 1 (NaN keeps the last value).
    void SetDelay(float milliseconds) noexcept { _delay.Set(milliseconds); }
    float Delay() const noexcept { return _delay.Get(); }
    void SetDecayRatio(float ratio) noexcept { _decayRatio.Set(ratio); }
    float DecayRatio() const noexcept { return _decayRatio.Get(); }
    void SetWetMix(float level) noexcept { _wetMix.Set(level); }
    float WetMix() const noexcept { return _wetMix.Get(); }
    void SetDryMix(float level) noexcept { _dryMix.Set(level); }
    float DryMix() const noexcept { return _dryMix.Get(); }

    void Prepare(double sampleRate, int channels, int maxFrames) override;
    void Process(float* interleaved, int frames, int channels) noexcept override;
    void Reset() noexcept override;
    // Audio thread: whether silence in would still give sound out: repeats in the line (anything it
    // took within its two seconds, down to 160 dB below full scale), a glide or crossfade under way,
    // or a new value not yet taken up.
    bool Rings() const noexcept override;
    // Audio thread: the stretch of the line the coming block repeats.
    void FetchAhead(int frames) const noexcept override;
    bool FetchesAhead() const noexcept override { return true; }

  private:
    struct State;

    UnitParameter _delay{500.0f};
    UnitParameter _decayRatio{0.5f};
    UnitParameter _wetMix{1.0f};
    UnitParameter _dryMix{1.0f};
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
