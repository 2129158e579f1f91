// The one table of effect parameters: for each, its name, its value kind and range, its default, the
// words its key is stored under in a saved beat, and how a stored value reaches a voice. The effects
// panel, the session store and the randomizer read it instead of repeating it. Any thread (constant).
#pragma once

#include "fx/effect_slots.h"

#include <array>
#include <string_view>

namespace wf
{
enum class Effect
{
    Pitch,
    HighPass,
    LowPass,
    Distortion,
    Reverb,
    Echo,
    Chorus
};

enum class ValueKind
{
    Switch, // stored as the int 1 or 0
    Int,
    Float
};

// The voice operation a value is pushed with.
enum class VoiceControl
{
    Pitch,
    HighPassSwitch,
    HighPassCutoff,
    HighPassResonance,
    LowPassSwitch,
    LowPassCutoff,
    LowPassResonance,
    DistortionSwitch,
    DistortionLevel,
    ReverbSwitch,
    ReverbPreset,
    EchoSwitch,
    EchoDelay,
    EchoDecayRatio,
    EchoWetMix,
    EchoDryMix,
    ChorusSwitch,
    ChorusDelay,
    ChorusRate,
    ChorusDepth
};

struct EffectParameter
{
    std::string_view name;
    Effect effect;
    ValueKind kind;
    // What the panel lets a user set, and the value every slot starts with.
    float minimum;
    float maximum;
    float defaultValue;
    // A saved beat stores the value under keyPrefix + beat + keyInfix + slot ("CO7HP20").
    std::string_view keyPrefix;
    std::string_view keyInfix;
    VoiceControl control;
    // The voice gets the stored value divided by this in whole numbers (cutoffs are stored × 10).
    int divisor;
    // Where the value lives in the slots (the one matching `kind`).
    std::array<float, EffectSlots::kSize> EffectSlots::*floats;
    std::array<int, EffectSlots::kSize> EffectSlots::*ints;
    std::array<bool, EffectSlots::kSize> EffectSlots::*switches;
};

// In the order a saved beat writes them: pitch; high-pass on, cutoff, resonance; low-pass on, cutoff,
// resonance; distortion on, level; reverb on, number; echo on, delay, decay ratio, wet, dry; chorus on,
// delay, rate, depth.
extern const std::array<EffectParameter, 20> kEffectParameters;

// The parameter pushed with `control`.
const EffectParameter& ParameterOf(VoiceControl control);

// The value in slot `slot` as a float (a switch gives 1 or 0).
float StoredValue(const EffectSlots& slots, const EffectParameter& parameter, int slot);
// Stores `value` in slot `slot` in the parameter's kind: whole numbers truncated toward zero, a
// switch on only for exactly 1.
void StoreValue(EffectSlots& slots, const EffectParameter& parameter, int slot, float value);
// What a voice gets for the stored value: divided by the parameter's divisor in whole numbers.
float VoiceValue(const EffectSlots& slots, const EffectParameter& parameter, int slot);
} // namespace wf
