/*
 * Holds the table that describes each effect parameter and the functions that move values through
 * it. A row names its value's array by pointer to member, so one loop or call can serve float, int
 * and switch parameters alike: `kind` tells which of the three pointers is set, and the functions
 * branch on it before using one. StoreValue() and StoredValue() work in stored units, while
 * VoiceValue() converts to what a voice receives. InstallDefaults() fills the slots from the same
 * rows.
 */
#include "fx/effect_parameters.h"

#include <cmath>

namespace wf
{
namespace
{
using S = EffectSlots;
// Builds a row with only the float pointer set. Kind and pointer must agree, because the accessors
// choose the pointer by kind and do not test it for null.
constexpr EffectParameter Floats(std::string_view name, Effect effect, float lo, float hi, float def,
                                 std::string_view prefix, std::string_view infix, VoiceControl control,
                                 std::array<float, S::kSize> S::*values)
{
    return {name, effect, ValueKind::Float, lo, hi, def, prefix, infix, control, 1, values, nullptr, nullptr};
}
// The range and default are in stored units, before the divisor is applied.
constexpr EffectParameter Ints(std::string_view name, Effect effect, float lo, float hi, float def,
                               std::string_view prefix, std::string_view infix, VoiceControl control,
                               std::array<int, S::kSize> S::*values, int divisor = 1)
{
    return {name, effect, ValueKind::Int, lo, hi, def, prefix, infix, control, divisor, nullptr, values, nullptr};
}
// All switches share the key prefix "ON", so the infix is what keeps their saved keys apart.
constexpr EffectParameter Switch(std::string_view name, Effect effect, std::string_view infix, VoiceControl control,
                                 std::array<bool, S::kSize> S::*values)
{
    return {name, effect, ValueKind::Switch, 0, 1, 0, "ON", infix, control, 1, nullptr, nullptr, values};
}
} // namespace

// Row order is the order a saved beat is written in. The array is sized for exactly these 20 rows:
// one more does not compile, and one fewer leaves a zeroed last row with null member pointers.
// Prefixes repeat ("DL" serves echo and chorus), so each prefix and infix pair must stay unique.
const std::array<EffectParameter, 20> kEffectParameters{
    Floats("Pitch", Effect::Pitch, 0.5f, 2.0f, 1.0f, "", "PTCH", VoiceControl::Pitch, &S::PiTCH_VALUES),
    Switch("High-pass", Effect::HighPass, "HP", VoiceControl::HighPassSwitch, &S::HiGHPASS_ON_VALUES),
    // Cutoffs are stored as ten times the frequency in hertz: 20 Hz .. 20 kHz.
    Ints("High-pass cutoff", Effect::HighPass, 200, 200000, 5000, "CO", "HP", VoiceControl::HighPassCutoff,
         &S::HiGHPASS_CUTOFF_VALUES, 10),
    Floats("High-pass resonance", Effect::HighPass, 0.1f, 10.0f, 1.0f, "RE", "HP", VoiceControl::HighPassResonance,
           &S::HiGHPASS_RES_VALUES),
    Switch("Low-pass", Effect::LowPass, "LP", VoiceControl::LowPassSwitch, &S::LOWPASS_ON_VALUES),
    Ints("Low-pass cutoff", Effect::LowPass, 200, 200000, 5000, "CO", "LP", VoiceControl::LowPassCutoff,
         &S::LOWPASS_CUTOFF_VALUES, 10),
    Floats("Low-pass resonance", Effect::LowPass, 0.1f, 10.0f, 1.0f, "RE", "LP", VoiceControl::LowPassResonance,
           &S::LOWPASS_RES_VALUES),
    Switch("Distortion", Effect::Distortion, "DT", VoiceControl::DistortionSwitch, &S::DiSTORTiON_ON_VALUES),
    Floats("Distortion level", Effect::Distortion, 0.0f, 1.0f, 0.5f, "LV", "DT", VoiceControl::DistortionLevel,
           &S::DiSTORTiON_LEVEL_VALUES),
    Switch("Reverb", Effect::Reverb, "RV", VoiceControl::ReverbSwitch, &S::REVERB_ON_VALUES),
    // Reverb numbers 1-7 name the environments; 4 is the sewer pipe.
    Ints("Reverb", Effect::Reverb, 1, 7, 4, "ST", "RV", VoiceControl::ReverbPreset, &S::REVERB_LEVEL_VALUES),
    Switch("Echo", Effect::Echo, "EC", VoiceControl::EchoSwitch, &S::ECHO_ON_VALUES),
    Ints("Echo delay", Effect::Echo, 10, 2000, 500, "DL", "EC", VoiceControl::EchoDelay, &S::ECHO_DELAY_VALUES),
    Floats("Echo decay", Effect::Echo, 0.0f, 1.0f, 0.5f, "DC", "EC", VoiceControl::EchoDecayRatio,
           &S::ECHO_DECAY_RATiO_VALUES),
    Floats("Echo wet", Effect::Echo, 0.0f, 1.0f, 1.0f, "WT", "EC", VoiceControl::EchoWetMix, &S::ECHO_WETMiX_VALUES),
    Floats("Echo dry", Effect::Echo, 0.0f, 1.0f, 1.0f, "DR", "EC", VoiceControl::EchoDryMix, &S::ECHO_DRYMiX_VALUES),
    Switch("Chorus", Effect::Chorus, "CH", VoiceControl::ChorusSwitch, &S::CHORUS_ON_VALUES),
    Floats("Chorus delay", Effect::Chorus, 0.1f, 100.0f, 40.0f, "DL", "CH", VoiceControl::ChorusDelay,
           &S::CHORUS_DELAY_VALUES),
    Floats("Chorus rate", Effect::Chorus, 0.0f, 20.0f, 0.8f, "RT", "CH", VoiceControl::ChorusRate,
           &S::CHORUS_RATE_VALUES),
    Floats("Chorus depth", Effect::Chorus, 0.0f, 1.0f, 0.03f, "DP", "CH", VoiceControl::ChorusDepth,
           &S::CHORUS_DEPTH_VALUES),
};

const EffectParameter& ParameterOf(VoiceControl control)
{
    // The first match wins, so a control should appear in one row only.
    for (const EffectParameter& parameter : kEffectParameters)
        if (parameter.control == control)
            return parameter;
    // A control without a row yields the pitch row, so the returned reference is valid in every
    // case.
    return kEffectParameters.front();
}

float StoredValue(const EffectSlots& slots, const EffectParameter& parameter, int slot)
{
    // The index is not checked: `slot` must be 0 to 24.
    const auto s = static_cast<std::size_t>(slot);
    switch (parameter.kind)
    {
    case ValueKind::Switch: return (slots.*parameter.switches)[s] ? 1.0f : 0.0f;
    case ValueKind::Int: return static_cast<float>((slots.*parameter.ints)[s]);
    case ValueKind::Float: return (slots.*parameter.floats)[s];
    }
    return 0.0f;
}

void StoreValue(EffectSlots& slots, const EffectParameter& parameter, int slot, float value)
{
    const auto s = static_cast<std::size_t>(slot);
    switch (parameter.kind)
    {
    // Anything but exactly 1 switches off, including 0.5 and NaN.
    case ValueKind::Switch: (slots.*parameter.switches)[s] = value == 1.0f; break;
    case ValueKind::Int:
        // Values an int can not hold (NaN, beyond two billion) would be undefined as an int: they store 0.
        (slots.*parameter.ints)[s] = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int>(value) : 0;
        break;
    // Stored as given. The row's minimum and maximum are not applied here for any kind, so
    // limiting is left to the caller.
    case ValueKind::Float: (slots.*parameter.floats)[s] = value; break;
    }
}

float VoiceValue(const EffectSlots& slots, const EffectParameter& parameter, int slot)
{
    // Divides as integers before converting to float: a stored cutoff of 5000 gives 500 Hz, and
    // 5009 gives 500 as well, not 500.9.
    if (parameter.kind == ValueKind::Int && parameter.divisor > 1)
        return static_cast<float>((slots.*parameter.ints)[static_cast<std::size_t>(slot)] / parameter.divisor);
    return StoredValue(slots, parameter, slot);
}

void EffectSlots::InstallDefaults()
{
    // Switches are skipped rather than cleared, so one that is already on stays on.
    // GrooveboxEngine::iNSTALL_initial_Values() writes the same numbers from its own literals, so
    // a changed default has to be changed there too.
    for (int slot = 0; slot < 24; ++slot)
        for (const EffectParameter& parameter : kEffectParameters)
            if (parameter.kind != ValueKind::Switch)
                StoreValue(*this, parameter, slot, parameter.defaultValue);
}
} // namespace wf
