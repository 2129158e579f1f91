// RhythmBars: a row of bars whose first half follows the bass and whose second half follows the
// treble of the output spectrum, once per frame; a bar jumps up with its band, falls back slowly, and
// rests at a small stub when the band is quiet (message thread).
//
// The bars are the screen objects carrying the bar tag (the screen contract's "SoundBar") on the
// screen that carries the component, found once when it wakes, in hierarchy order; a bar's vertical local
// scale is its height (it grows from its middle). Without any such bar the component logs a warning and
// switches itself off. The spectrum comes from a MixHistory (the visualizers' final-mix tap) on the same
// screen.
#pragma once

#include "platform/frame/behaviour.h"
#include "visual/output_spectrum.h"

#include <array>
#include <string>
#include <vector>

namespace wf
{
class MixHistory;
class ScreenObject;

class RhythmBars final : public Behaviour
{
  public:
    // Values of each spectrum request: 1024 values span 0 Hz to half the sample rate.
    static constexpr int kSpectrumValues = 1024;
    // A bar never gets lower than this vertical scale, and by default no higher than kTallest.
    static constexpr float kRestScale = 0.11f;
    static constexpr float kTallest = 1.17f;

    RhythmBars(MixHistory& history, std::string soundBarTag);

    std::vector<ScreenObject*> soundBars;
    int numberOfBars = 0;
    // Bars driven: the first half bass, the second half treble.
    int barsQuantity = 32;
    int halfBarsValue = 0;
    float MAX_BAR_HEiGHT = kTallest;
    // Gain on the spectrum value.
    float bassSensibility = 40.0f, trebleSensibility = 80.0f;
    // Height factor when the band is loud.
    float bassHeight = 1.5f, trebleHeight = 1.35f;
    // Spectrum bins between neighbouring bars, and the bin of each half's first bar.
    int bassHorizontalScale = 1, trebleHorizontalScale = 3;
    int bassOffset = 0, trebleOffset = 67;
    float globalScale = 3.0f;
    // Rate of the fall back.
    float smoothVelocity = 10.0f;
    // Loudness threshold, scaled by the output volume.
    float minParticleSensibility = 1.5f;
    // The output's master volume as the bars see it (limited to 0.01..1); the mix has no master
    // volume control, so it is full.
    float outputVolume = 1.0f;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    // Moves one bar towards its target for spectrum value a (after gain) and the loud height factor.
    void MoveBar(ScreenObject& bar, float a, float loudHeight, float threshold, float t, float u) const;

    MixHistory& _history;
    std::string _soundBarTag;
    OutputSpectrum _output;
    std::array<float, 2 * kSpectrumValues> _samples{};
    std::array<float, kSpectrumValues> _spectrum{};
};
} // namespace wf
