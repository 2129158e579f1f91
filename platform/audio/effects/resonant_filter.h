// The resonant filter behind the high-pass and low-pass units: a two-pole filter with a cutoff in
// hertz and a resonance Q. The unit keeps the cutoff inside 10 Hz .. 0.45 × the output rate and the Q
// inside 0.1 .. 20, whatever it is given (a negative, zero, huge or NaN cutoff included), so the filter
// stays stable and its output finite; a change glides over a few milliseconds so a sweep does not click.
#pragma once

#include "platform/audio/effect_unit.h"
#include "platform/audio/effects/unit_parameter.h"

#include <memory>

namespace wf
{
class ResonantFilter : public EffectUnit
{
  public:
    enum class Response
    {
        HighPass,
        LowPass
    };
    static constexpr float kLowestCutoff = 10.0f;       // hertz
    static constexpr float kHighestCutoffShare = 0.45f; // of the output rate
    static constexpr float kLowestQ = 0.1f;
    static constexpr float kHighestQ = 20.0f;

    ~ResonantFilter() override;

    // Any thread: the cutoff in hertz and the resonance Q, as given (the unit applies its limits).
    void SetCutoff(float hertz) noexcept { _cutoff.Set(hertz); }
    float Cutoff() const noexcept { return _cutoff.Get(); }
    void SetResonance(float q) noexcept { _resonance.Set(q); }
    float Resonance() const noexcept { return _resonance.Get(); }
    Response Kind() const noexcept { return _response; }

    void Prepare(double sampleRate, int channels, int maxFrames) override;
    void Process(float* interleaved, int frames, int channels) noexcept override;
    void Reset() noexcept override;
    // Audio thread: whether silence in would still give sound out or the filter is still on its way
    // somewhere: a state above about 1e-8, a glide under way or a new value not yet taken up.
    bool Rings() const noexcept override;
    // UI thread: a filter right after this one is run with it as one four-state filter.
    bool Join(EffectUnit& next) override;
    // Audio thread: this filter and then `next`; when `next` is the filter joined, both on stereo
    // blocks and neither gliding, in one pass (the same sound within rounding).
    void ProcessWith(EffectUnit& next, float* interleaved, int frames, int channels) noexcept override;

  protected:
    explicit ResonantFilter(Response response);

  private:
    struct State;

    // Audio thread: picks up a new cutoff or Q (starting a glide to it); runs the block.
    void TakeUp() noexcept;
    void RunBlock(float* interleaved, int frames, int channels) noexcept;

    const Response _response;
    ResonantFilter* _next = nullptr; // the filter joined, if any
    UnitParameter _cutoff{500.0f};
    UnitParameter _resonance{1.0f};
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
