// Per-row effect settings of the controller: every change is stored in the slot of the current
// selection first, then pushed to the voices that selection reaches, through the one parameter table.
#include "core/groovebox_engine.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "fx/voice_push.h"
#include "platform/screen/slider_view.h"

#include <algorithm>

namespace wf
{
namespace
{
// Pitch close to 1 plays as exactly 1, so a finger near the middle of the slider is in tune. The
// bounds are compared at the argument's own precision: as a float, 1.055 lies just below the double
// 1.055 and would snap although it is the first value meant to stay.
float SnappedPitch(float value)
{
    return value > 0.945f && value < 1.055f ? 1.0f : value;
}
} // namespace

void GrooveboxEngine::iNSTALL_initial_Values()
{
    _effects.InstallDefaults();
}

int GrooveboxEngine::CurrentEffectSlot() const
{
    return EffectSlotBase(GroupOfSelection(CURRENT_SET)) + std::clamp(CURRENT_AUDiO_ROW, 0, kRows - 1);
}

std::array<VoiceEffects*, 4> GrooveboxEngine::SelectedVoices() const
{
    const auto row = static_cast<std::size_t>(std::clamp(CURRENT_AUDiO_ROW, 0, kRows - 1));
    switch (GroupOfSelection(CURRENT_SET))
    {
    case Group::Drums:
        return {BEAT_sequencer[row]};
    case Group::Bass:
        return {BASS_sequencer[row]};
    case Group::Leads:
        return {LEAD_sequencer[0], LEAD_sequencer[1], LEAD_sequencer[2], LEAD_sequencer[3]};
    case Group::Samples:
        return {SAMPLE_sequencer[row]};
    }
    return {};
}

void GrooveboxEngine::SetEffectValue(VoiceControl control, float value)
{
    const int slot = CurrentEffectSlot();
    StoreValue(_effects, ParameterOf(control), slot, value);
    for (VoiceEffects* voice : SelectedVoices())
        if (voice != nullptr) PushStored(*voice, _effects, control, slot);
    _changes.Mark(ModelAspect::Effects);
}

void GrooveboxEngine::SET_FX_PiTCH(float TempValue)
{
    const float pitch = SnappedPitch(TempValue);
    const int slot = CurrentEffectSlot();
    PiTCH_VALUES[static_cast<std::size_t>(slot)] = pitch;
    // The slider may clamp the value; its handler then stores what it shows.
    if (PitchSlider != nullptr) PitchSlider->SetValue(pitch);
    ShowEffectValue(VoiceControl::Pitch);
    SetEffectValue(VoiceControl::Pitch, PiTCH_VALUES[static_cast<std::size_t>(slot)]);
}

void GrooveboxEngine::SET_FX_LPCutOff(float TempValue)
{
    SetEffectValue(VoiceControl::LowPassCutoff, TempValue);
    ShowEffectValue(VoiceControl::LowPassCutoff);
}

void GrooveboxEngine::SET_FX_HPCutOff(float TempValue)
{
    SetEffectValue(VoiceControl::HighPassCutoff, TempValue);
    ShowEffectValue(VoiceControl::HighPassCutoff);
}

void GrooveboxEngine::SET_FX_LPRes(float TempValue)
{
    SetEffectValue(VoiceControl::LowPassResonance, TempValue);
}
void GrooveboxEngine::SET_FX_HPRes(float TempValue)
{
    SetEffectValue(VoiceControl::HighPassResonance, TempValue);
}
void GrooveboxEngine::SET_FX_Distortion(float TempValue)
{
    SetEffectValue(VoiceControl::DistortionLevel, TempValue);
}
void GrooveboxEngine::SET_FX_Reverb(int TempValue)
{
    SetEffectValue(VoiceControl::ReverbPreset, static_cast<float>(TempValue));
}
void GrooveboxEngine::SET_FX_Echo_Delay(int TempValue)
{
    SetEffectValue(VoiceControl::EchoDelay, static_cast<float>(TempValue));
}
void GrooveboxEngine::SET_FX_Echo_Decay(float TempValue)
{
    SetEffectValue(VoiceControl::EchoDecayRatio, TempValue);
}
void GrooveboxEngine::SET_FX_Echo_Wet(float TempValue)
{
    SetEffectValue(VoiceControl::EchoWetMix, TempValue);
}
void GrooveboxEngine::SET_FX_Echo_Dry(float TempValue)
{
    SetEffectValue(VoiceControl::EchoDryMix, TempValue);
}
void GrooveboxEngine::SET_FX_Chorus_Delay(float TempValue)
{
    SetEffectValue(VoiceControl::ChorusDelay, TempValue);
}
void GrooveboxEngine::SET_FX_Chorus_RATE(float TempValue)
{
    SetEffectValue(VoiceControl::ChorusRate, TempValue);
}
void GrooveboxEngine::SET_FX_Chorus_DEPTH(float TempValue)
{
    SetEffectValue(VoiceControl::ChorusDepth, TempValue);
}

void GrooveboxEngine::SET_STEREO_PAN_VAL()
{
    const float pan = STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry];
    for (VoiceEffects* voice : SelectedVoices())
        if (voice != nullptr) voice->SET_STEREO_PAN(pan);
    ShowPan();
}

void GrooveboxEngine::ToggleEffect(VoiceControl control)
{
    const EffectParameter& parameter = ParameterOf(control);
    const int slot = CurrentEffectSlot();
    SetEffectValue(control, StoredValue(_effects, parameter, slot) == 1.0f ? 0.0f : 1.0f);
    ShowSwitchLook(control);
}

void GrooveboxEngine::HiGHPASS_ON_OFF()
{
    ToggleEffect(VoiceControl::HighPassSwitch);
}
void GrooveboxEngine::LOWPASS_ON_OFF()
{
    ToggleEffect(VoiceControl::LowPassSwitch);
}
void GrooveboxEngine::DiSTORTiON_ON_OFF()
{
    ToggleEffect(VoiceControl::DistortionSwitch);
}
void GrooveboxEngine::REVERB_ON_OFF()
{
    ToggleEffect(VoiceControl::ReverbSwitch);
}
void GrooveboxEngine::ECHO_ON_OFF()
{
    ToggleEffect(VoiceControl::EchoSwitch);
}
void GrooveboxEngine::CHORUS_ON_OFF()
{
    ToggleEffect(VoiceControl::ChorusSwitch);
}

void GrooveboxEngine::SetEffectSwitch(VoiceControl control, bool on)
{
    if (CURRENT_SET < 0 || CURRENT_SET >= kPads) return;
    for (VoiceEffects* voice : SelectedVoices())
        if (voice != nullptr) Push(*voice, control, on ? 1.0f : 0.0f);
}

void GrooveboxEngine::HiGHPASS_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::HighPassSwitch, CURRENT_SET_BOOL);
}
void GrooveboxEngine::LOWPASS_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::LowPassSwitch, CURRENT_SET_BOOL);
}
void GrooveboxEngine::DiSTORTiON_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::DistortionSwitch, CURRENT_SET_BOOL);
}
void GrooveboxEngine::REVERB_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::ReverbSwitch, CURRENT_SET_BOOL);
}
void GrooveboxEngine::ECHO_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::EchoSwitch, CURRENT_SET_BOOL);
}
void GrooveboxEngine::CHORUS_ON_OFF_HELPER(bool CURRENT_SET_BOOL)
{
    SetEffectSwitch(VoiceControl::ChorusSwitch, CURRENT_SET_BOOL);
}

void GrooveboxEngine::PushCurrentSlot()
{
    const int slot = CurrentEffectSlot();
    for (VoiceEffects* voice : SelectedVoices())
        if (voice != nullptr) PushSlot(*voice, _effects, slot);
}
} // namespace wf
