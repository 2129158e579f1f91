/*
 * Switches and tunes the effect units that sit on a voice's audio source. Each call asks the voice
 * for its source, finds the unit by type in that source's chain and acts on it at once, so no unit
 * pointer is kept between calls. On/off state goes through Switch, whose function pointer picks
 * the unit; parameters go through With() and Find(). Until the chain holds the units, for instance
 * from InstallVoiceEffectUnits(), switch writes and parameter calls end in a warning.
 */
#include "engine/voice_effects.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb.h"
#include "platform/log.h"

#include <memory>

namespace wf
{
namespace
{
// Gives the six lookups one signature returning the base type, so that Switch can hold any of them
// as a plain function pointer and need not be a template.
template <typename Unit> EffectUnit* FindUnit(const EffectChain& chain)
{
    return chain.Find<Unit>();
}

constexpr const char* kHighPass = "high-pass";
constexpr const char* kLowPass = "low-pass";
constexpr const char* kDistortion = "distortion";
constexpr const char* kReverb = "reverb";
constexpr const char* kEcho = "echo";
constexpr const char* kChorus = "chorus";
} // namespace

bool InstallVoiceEffectUnits(AudioSource& source)
{
    // The order of these calls is the order of the chain, so moving one changes the sound. `added`
    // stands to the right of && on purpose: put first, one failure would short-circuit and skip
    // the remaining units. A false result does not undo the units that did go in.
    bool added = source.AddEffect(std::make_unique<HighPassFilter>());
    added = source.AddEffect(std::make_unique<LowPassFilter>()) && added;
    added = source.AddEffect(std::make_unique<Distortion>()) && added;
    added = source.AddEffect(std::make_unique<Chorus>()) && added;
    added = source.AddEffect(std::make_unique<Echo>()) && added;
    return source.AddEffect(std::make_unique<Reverb>()) && added;
}

// Each switch only stores the reference to *this here. Its lookup calls the pure virtual
// EffectSource(), so no switch may be read or written before the derived voice is constructed.
VoiceEffects::VoiceEffects()
    : HiGHPASS_ON(*this, &FindUnit<HighPassFilter>, kHighPass),
      LOWPASS_ON(*this, &FindUnit<LowPassFilter>, kLowPass),
      DiSTORTiON_ON(*this, &FindUnit<Distortion>, kDistortion), REVERB_ON(*this, &FindUnit<Reverb>, kReverb),
      ECHO_ON(*this, &FindUnit<Echo>, kEcho), CHORUS_ON(*this, &FindUnit<Chorus>, kChorus)
{
}

EffectUnit* VoiceEffects::Switch::Unit() const
{
    // Asked for anew on every access, so a source that appears or is replaced later is picked up
    // without rebinding the switch.
    AudioSource* source = _voice.EffectSource();
    return source != nullptr ? _find(source->Effects()) : nullptr;
}

VoiceEffects::Switch& VoiceEffects::Switch::operator=(bool on)
{
    if (EffectUnit* unit = Unit())
        unit->SetEnabled(on);
    else
        Log::Warning("Voice \"" + _voice.EffectVoiceName() + "\" has no " + _unitName + " unit to switch");
    return *this;
}

VoiceEffects::Switch::operator bool() const
{
    // A missing unit reads as off and logs nothing, unlike a write, so reading a switch repeatedly
    // does not fill the log.
    const EffectUnit* unit = Unit();
    return unit != nullptr && unit->IsEnabled();
}

template <typename Unit> Unit* VoiceEffects::Find(const char* unitName) const
{
    AudioSource* source = EffectSource();
    Unit* unit = source != nullptr ? source->Effects().Find<Unit>() : nullptr;
    // A missing source and a missing unit end in the same warning.
    if (unit == nullptr)
        Log::Warning("Voice \"" + EffectVoiceName() + "\" has no " + unitName + " unit");
    return unit;
}

// Runs `set` before returning and does not keep it, which is why the callers' lambdas can capture
// their parameters by reference.
template <typename Unit, typename Set> void VoiceEffects::With(const char* unitName, Set set) const
{
    if (Unit* unit = Find<Unit>(unitName))
        set(*unit);
}

void VoiceEffects::SET_PiTCH(float Ptch)
{
    // Pitch and pan belong to the source, not to a unit, so they bypass Find(), and a voice
    // without a source ignores them without a log line.
    if (AudioSource* source = EffectSource())
        source->SetPitch(Ptch);
}

void VoiceEffects::SET_STEREO_PAN(float Stereo_pan_val)
{
    if (AudioSource* source = EffectSource())
        source->SetPan(Stereo_pan_val);
}

void VoiceEffects::HiGHPASS_ON_OFF()
{
    // Reads the unit's flag, then writes its opposite. Without a unit the read gives false, the
    // write of true only logs, and the next read is false again.
    HiGHPASS_ON = !HiGHPASS_ON;
}
void VoiceEffects::HiGHPASS_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    HiGHPASS_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_HiGHPASS_CUT_OFF(int HighPass_Cut_Off_Val)
{
    With<HighPassFilter>(kHighPass, [&](auto& u) { u.SetCutoff(static_cast<float>(HighPass_Cut_Off_Val)); });
}
void VoiceEffects::SET_HiGHPASS_RESONANCE(float HighPass_Res_Val)
{
    With<HighPassFilter>(kHighPass, [&](auto& u) { u.SetResonance(HighPass_Res_Val); });
}

void VoiceEffects::LOWPASS_ON_OFF()
{
    LOWPASS_ON = !LOWPASS_ON;
}
void VoiceEffects::LOWPASS_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    LOWPASS_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_LOWPASS_CUT_OFF(int LOWPASS_Cut_Off_Val)
{
    With<LowPassFilter>(kLowPass, [&](auto& u) { u.SetCutoff(static_cast<float>(LOWPASS_Cut_Off_Val)); });
}
void VoiceEffects::SET_LOWPASS_RESONANCE(float LOWPASS_Res_Val)
{
    With<LowPassFilter>(kLowPass, [&](auto& u) { u.SetResonance(LOWPASS_Res_Val); });
}

void VoiceEffects::DiSTORTiON_ON_OFF()
{
    DiSTORTiON_ON = !DiSTORTiON_ON;
}
void VoiceEffects::DiSTORTiON_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    DiSTORTiON_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_DiSTORTiON(float Distortion_Val)
{
    With<Distortion>(kDistortion, [&](auto& u) { u.SetLevel(Distortion_Val); });
}

void VoiceEffects::REVERB_ON_OFF()
{
    REVERB_ON = !REVERB_ON;
}
void VoiceEffects::REVERB_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    REVERB_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_REVERB(int REVERB_Val)
{
    // The reverb numbers count the rooms in the order of ReverbEnvironment, from 1.
    if (REVERB_Val < 1 || REVERB_Val > kReverbEnvironmentCount)
        return;
    // Number 4 becomes index 3, the fourth environment. The range check has to come before this
    // cast, since 0 would turn into -1; it also means a rejected number returns without looking
    // for the unit or logging.
    With<Reverb>(kReverb, [&](auto& u) { u.SetEnvironment(static_cast<ReverbEnvironment>(REVERB_Val - 1)); });
}

void VoiceEffects::ECHO_ON_OFF()
{
    ECHO_ON = !ECHO_ON;
}
void VoiceEffects::ECHO_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    ECHO_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_ECHO_DELAY(int ECHO_Val)
{
    With<Echo>(kEcho, [&](auto& u) { u.SetDelay(static_cast<float>(ECHO_Val)); });
}
void VoiceEffects::SET_ECHO_DECAY_RATiO(float ECHO_Val)
{
    With<Echo>(kEcho, [&](auto& u) { u.SetDecayRatio(ECHO_Val); });
}
void VoiceEffects::SET_ECHO_WETMiX(float ECHO_Val)
{
    With<Echo>(kEcho, [&](auto& u) { u.SetWetMix(ECHO_Val); });
}
void VoiceEffects::SET_ECHO_DRYMiX(float ECHO_Val)
{
    With<Echo>(kEcho, [&](auto& u) { u.SetDryMix(ECHO_Val); });
}

void VoiceEffects::CHORUS_ON_OFF()
{
    CHORUS_ON = !CHORUS_ON;
}
void VoiceEffects::CHORUS_SET_ON_OFF(bool CURRENT_SET_BOOL)
{
    CHORUS_ON = CURRENT_SET_BOOL;
}
void VoiceEffects::SET_CHORUS_DELAY(float CHORUS_Val)
{
    With<Chorus>(kChorus, [&](auto& u) { u.SetDelay(CHORUS_Val); });
}
void VoiceEffects::SET_CHORUS_RATE(float CHORUS_Val)
{
    With<Chorus>(kChorus, [&](auto& u) { u.SetRate(CHORUS_Val); });
}
void VoiceEffects::SET_CHORUS_DEPTH(float CHORUS_Val)
{
    With<Chorus>(kChorus, [&](auto& u) { u.SetDepth(CHORUS_Val); });
}
} // namespace wf
