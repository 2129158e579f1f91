// How an effect value reaches a voice: the one switch from a parameter of the effect table to the
// voice operation it is pushed with, for step voices and lead players alike. The per-row settings,
// the effects panel's refresh and a restored session all push through here.
// Frame loop (message thread) only; the voice's units pick the values up from their next block.
#pragma once

#include "fx/effect_parameters.h"

#include <array>

namespace wf
{
class VoiceEffects;

// The order a whole slot reaches a voice: low-pass, high-pass, distortion, reverb, echo, chorus,
// each switch first. Pitch and pan are not part of it.
inline constexpr std::array<VoiceControl, 19> kSlotPushOrder{
    VoiceControl::LowPassSwitch,    VoiceControl::LowPassCutoff,   VoiceControl::LowPassResonance,
    VoiceControl::HighPassSwitch,   VoiceControl::HighPassCutoff,  VoiceControl::HighPassResonance,
    VoiceControl::DistortionSwitch, VoiceControl::DistortionLevel, VoiceControl::ReverbSwitch,
    VoiceControl::ReverbPreset,     VoiceControl::EchoSwitch,      VoiceControl::EchoDecayRatio,
    VoiceControl::EchoDelay,        VoiceControl::EchoDryMix,      VoiceControl::EchoWetMix,
    VoiceControl::ChorusSwitch,     VoiceControl::ChorusDelay,     VoiceControl::ChorusRate,
    VoiceControl::ChorusDepth};

// Gives the voice `value` with the operation of `control` (a switch is on for any value but 0).
void Push(VoiceEffects& voice, VoiceControl control, float value);
// Gives the voice what slot `slot` holds for `control`, as the voice takes it (cutoffs ÷ 10).
void PushStored(VoiceEffects& voice, const EffectSlots& slots, VoiceControl control, int slot);
// Gives the voice the whole of slot `slot` in kSlotPushOrder.
void PushSlot(VoiceEffects& voice, const EffectSlots& slots, int slot);
} // namespace wf
