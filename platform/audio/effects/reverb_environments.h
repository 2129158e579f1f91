// The seven rooms a voice's reverb can be: the standard environments of the EFX reverb presets, each
// with its full published values. Any thread; the table never changes.
#pragma once

#include <string_view>

namespace wf
{
enum class ReverbEnvironment : int
{
    Dizzy,
    Drugged,
    Hallway,
    SewerPipe,
    StoneRoom,
    Psychotic,
    Bathroom
};
inline constexpr int kReverbEnvironmentCount = 7;

// One environment, in the units of the EFX reverb: gains as factors, times in seconds, frequencies in
// hertz.
struct ReverbValues
{
    float density;             // 0 .. 1: modal density of the late reverb (low: coloured, metallic)
    float diffusion;           // 0 .. 1: how smeared the echoes are (low: grainy, fluttering)
    float gain;                // level of the whole room effect
    float gainHF;              // its level at the HF reference
    float gainLF;              // its level at the LF reference
    float decayTime;           // seconds to fall by 60 dB, at middle frequencies
    float decayHFRatio;        // decay time at the HF reference ÷ decayTime
    float decayLFRatio;        // decay time at the LF reference ÷ decayTime
    float reflectionsGain;     // level of the early reflections
    float reflectionsDelay;    // first reflection after the sound
    float lateReverbGain;      // level of the late reverb
    float lateReverbDelay;     // late reverb after the first reflection
    float echoTime;            // period of the echo within the late reverb
    float echoDepth;           // 0 .. 1: how strongly it repeats
    float modulationTime;      // period of the pitch wobble of the late reverb
    float modulationDepth;     // 0 .. 1: how far it wobbles
    float airAbsorptionGainHF; // level at the HF reference after one metre of air
    float hfReference;
    float lfReference;
    bool decayHFLimit; // the HF decay never outlasts what the air lets through
};

// The published values of an environment (an unknown one gives Sewer pipe's).
const ReverbValues& ReverbEnvironmentValues(ReverbEnvironment environment) noexcept;
// Its name: "Dizzy", "Drugged", "Hallway", "Sewer pipe", "Stone room", "Psychotic", "Bathroom".
std::string_view ReverbEnvironmentName(ReverbEnvironment environment) noexcept;
} // namespace wf
