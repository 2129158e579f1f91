/*
 * Sends effect values to a voice through one switch. PushStored looks up what a slot holds for a
 * control and hands it to Push, which picks the voice's setter and the form the setter takes:
 * on/off, whole number or float. PushSlot repeats that for a whole slot in the fixed order of
 * kSlotPushOrder. Nothing is remembered between calls.
 */
#include "fx/voice_push.h"

#include "engine/voice_effects.h"

#include <cmath>

namespace wf
{
void Push(VoiceEffects& voice, VoiceControl control, float value)
{
    // Tested on the untruncated value, so 0.5 turns a switch on although a whole-number operation
    // would receive it as 0.
    const bool on = value != 0.0f;
    // Whole-number operations get values the table has already truncated; one beyond an int's reach
    // (only a bad caller gives one) goes as 0 rather than as undefined behaviour.
    const int whole = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int>(value) : 0;
    // There is no default case: a control without a case here would leave the voice as it is. A
    // new control needs a case, and also an entry in kSlotPushOrder if whole slots are to carry
    // it.
    switch (control)
    {
    case VoiceControl::Pitch:
        voice.SET_PiTCH(value);
        break;
    case VoiceControl::HighPassSwitch:
        voice.HiGHPASS_SET_ON_OFF(on);
        break;
    case VoiceControl::HighPassCutoff:
        voice.SET_HiGHPASS_CUT_OFF(whole);
        break;
    case VoiceControl::HighPassResonance:
        voice.SET_HiGHPASS_RESONANCE(value);
        break;
    case VoiceControl::LowPassSwitch:
        voice.LOWPASS_SET_ON_OFF(on);
        break;
    case VoiceControl::LowPassCutoff:
        voice.SET_LOWPASS_CUT_OFF(whole);
        break;
    case VoiceControl::LowPassResonance:
        voice.SET_LOWPASS_RESONANCE(value);
        break;
    case VoiceControl::DistortionSwitch:
        voice.DiSTORTiON_SET_ON_OFF(on);
        break;
    case VoiceControl::DistortionLevel:
        voice.SET_DiSTORTiON(value);
        break;
    case VoiceControl::ReverbSwitch:
        voice.REVERB_SET_ON_OFF(on);
        break;
    case VoiceControl::ReverbPreset:
        voice.SET_REVERB(whole);
        break;
    case VoiceControl::EchoSwitch:
        voice.ECHO_SET_ON_OFF(on);
        break;
    case VoiceControl::EchoDelay:
        voice.SET_ECHO_DELAY(whole);
        break;
    case VoiceControl::EchoDecayRatio:
        voice.SET_ECHO_DECAY_RATiO(value);
        break;
    case VoiceControl::EchoWetMix:
        voice.SET_ECHO_WETMiX(value);
        break;
    case VoiceControl::EchoDryMix:
        voice.SET_ECHO_DRYMiX(value);
        break;
    case VoiceControl::ChorusSwitch:
        voice.CHORUS_SET_ON_OFF(on);
        break;
    case VoiceControl::ChorusDelay:
        voice.SET_CHORUS_DELAY(value);
        break;
    case VoiceControl::ChorusRate:
        voice.SET_CHORUS_RATE(value);
        break;
    case VoiceControl::ChorusDepth:
        voice.SET_CHORUS_DEPTH(value);
        break;
    }
}

void PushStored(VoiceEffects& voice, const EffectSlots& slots, VoiceControl control, int slot)
{
    // The parameter is derived from the control, so the value read and the setter it goes to can
    // not be mismatched. Conversion to the voice's units happens here and not in Push: a stored
    // cutoff handed straight to Push would arrive ten times too high.
    Push(voice, control, VoiceValue(slots, ParameterOf(control), slot));
}

void PushSlot(VoiceEffects& voice, const EffectSlots& slots, int slot)
{
    // Pitch has a case in Push but is not in this order, so a caller that wants it must push it
    // separately.
    for (VoiceControl control : kSlotPushOrder)
        PushStored(voice, slots, control, slot);
}
} // namespace wf
