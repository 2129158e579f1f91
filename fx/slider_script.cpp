/*
 * Runs one mixer strip: a volume knob with LEDs, plus mute and solo buttons. Volume changes pass
 * through Rotate(), which stores the value, sends it to the voices or the lead handler and
 * redraws. Mute has two separate causes, the strip's own button (MUTED) and another strip's solo
 * (_soloMuted), and ApplyMute() passes a change on to the voices. Solo works by calling the strips
 * from Others(), so the strips change each other's state.
 */
#include "fx/slider_script.h"

#include "engine/sequencer.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"

#include <cmath>
#include <string>

namespace wf
{
namespace
{
// The first text on and beneath a button: its label.
void ColourButton(ButtonView* button, juce::Colour face, juce::Colour text)
{
    if (button == nullptr) return;
    button->SetColours(face, face.brighter(0.3f));
    if (auto* label = button->FindNth<TextView>(0)) label->SetColour(text);
    button->repaint();
}

void Tint(ImageView* image, juce::Colour colour)
{
    if (image != nullptr) image->SetColour(colour);
}
} // namespace

std::optional<float> SliderScript::KnobAngle(int value)
{
    if (value < 0 || value > 16) return std::nullopt;
    // A 40-degree first step from the bottom, then 20 degrees a step; 15 and 16 share the end.
    if (value == 0) return 180.0f;
    // 1 gives 140, 8 gives 0 (upright) and 15 gives -140; the cap keeps 16 at -140 too.
    return 160.0f - 20.0f * static_cast<float>(std::min(value, 15));
}

std::optional<int> SliderScript::LitLeds(int value)
{
    if (value < 0 || value > 16) return std::nullopt;
    return std::min(value, kLeds);
}

void SliderScript::Start()
{
    // 8 unless a loaded beat turned the knob before the first frame.
    if (is_LEAD)
        ROTATE_LEAD_VOLUME_BUTTON(static_cast<float>(Slider_integer_Value));
    else
        ROTATE_VOLUME_BUTTON(static_cast<float>(Slider_integer_Value));
    ShowButtons();
}

void SliderScript::Rotate(float SliderVal)
{
    // Clamped before the cast because converting a float beyond int range is undefined. 7.9
    // becomes 7; NaN and infinity become 0.
    const int v =
        std::isfinite(SliderVal) ? static_cast<int>(std::trunc(std::clamp(SliderVal, -1e6f, 1e6f))) : 0;
    Slider_integer_Value = v;
    if (onValueApplied) onValueApplied(v);
    if (is_LEAD)
    {
        if (leadVolume) leadVolume(v);
    }
    else
        for (Sequencer* voice : sequencer)
            if (voice != nullptr) voice->SET_VOLUME(v);
    // Outside 0 to 16 there is no angle, so the knob and LEDs keep their last state although the
    // value was stored and sent on.
    if (const auto angle = KnobAngle(v); angle && Volume_image != nullptr)
        // The screen plane turns counter-clockwise for a positive angle; the widgets turn clockwise.
        Volume_image->SetRotation(-*angle);
    LED_CONTROL(v);
}

void SliderScript::ROTATE_VOLUME_BUTTON(float SliderVal)
{
    // Same path as the lead variant: is_LEAD picks the target, not the name called.
    Rotate(SliderVal);
}

void SliderScript::ROTATE_LEAD_VOLUME_BUTTON(float SliderVal)
{
    Rotate(SliderVal);
}

void SliderScript::LED_CONTROL(int Slider_integer_Val)
{
    const auto lit = LitLeds(Slider_integer_Val);
    if (!lit) return;
    // LEDs count from 1, so entry 0 of LEDS is not touched; a value of 3 lights entries 1 to 3.
    for (int led = 1; led <= kLeds; ++led)
        Tint(LEDS[static_cast<std::size_t>(led)], led <= *lit ? LED_ON : LED_OFF);
}

bool SliderScript::HasVoices() const
{
    if (is_LEAD) return static_cast<bool>(leadVolume);
    for (Sequencer* voice : sequencer)
        if (voice != nullptr) return true;
    return false;
}

void SliderScript::ApplyMute()
{
    const bool muted = Silenced();
    // Comes before the early return because SOLO may have changed even when the mute has not.
    ShowButtons();
    if (muted == _appliedMute) return;
    _appliedMute = muted;
    if (is_LEAD)
    {
        // The lead gets no Mute() call; its handler is run again with the unchanged volume
        // instead.
        if (leadVolume) leadVolume(Slider_integer_Value);
        return;
    }
    // Ids are indexes into `sequencer`; negative, too large or unassigned ones are skipped.
    for (int id : SEQ1_iD)
        if (id >= 0 && id < static_cast<int>(sequencer.size()) &&
            sequencer[static_cast<std::size_t>(id)] != nullptr)
            sequencer[static_cast<std::size_t>(id)]->Mute(muted);
}

void SliderScript::ShowButtons()
{
    const bool muted = Silenced();
    ColourButton(MuteButton_img, muted ? BTN_ON : BTN_OFF, muted ? BUTON_ON_COLOR : BUTON_OFF_COLOR);
    ColourButton(SoloButton_img, SOLO ? BTN_ON : BTN_OFF, SOLO ? SOLO_ON_COLOR : BUTON_OFF_COLOR);
}

void SliderScript::MUTE_COLUMN(int)
{
    if (!HasVoices()) return;
    MUTED = !MUTED;
    ApplyMute();
}

void SliderScript::MUTE_COLUMN_SOLO_DOWN()
{
    if (!HasVoices() || _soloMuted) return;
    // Kept apart from MUTED, so a strip muted by hand before the solo is still muted after it.
    _soloMuted = true;
    Log::Info("SEQ1_iD[0] : " + std::to_string(SEQ1_iD[0]));
    ApplyMute();
}

void SliderScript::MUTE_COLUMN_SOLO_UP()
{
    if (!HasVoices() || !_soloMuted) return;
    _soloMuted = false;
    ApplyMute();
}

void SliderScript::SOLO_OFF()
{
    // Drops only the flag and the colour; the mutes this solo put on other strips stay.
    SOLO = false;
    ShowButtons();
}

void SliderScript::SOLO_COLUMN(int)
{
    // Moving solo from A to B: A loses SOLO here and is solo-muted below, strips A had already
    // muted return early, and B then clears its own mutes.
    for (SliderScript* other : Others())
        if (other != nullptr) other->SOLO_OFF();
    if (SOLO)
    {
        SOLO = false;
        ShowButtons();
        for (SliderScript* other : Others())
            if (other != nullptr) other->MUTE_COLUMN_SOLO_UP();
        return;
    }
    SOLO = true;
    for (SliderScript* other : Others())
        if (other != nullptr) other->MUTE_COLUMN_SOLO_DOWN();
    // A soloed strip is heard, whatever muted it.
    MUTED = false;
    _soloMuted = false;
    ApplyMute();
}

void SliderScript::Check_Solo_Column()
{
    // Ends solos without lifting the mutes they caused.
    for (SliderScript* other : Others())
        if (other != nullptr && other->SOLO) other->SOLO_OFF();
}

void SliderScript::Pointer_DOWN_Events()
{
    Tint(SliderBackground, BACKGROUND_COLOR_HALF_ALPHA);
    Tint(Handle, BACKGROUND_COLOR_HALF_ALPHA);
    Tint(Handle_Line, SLiDERLiNE_COLOR_QUARTER_ALPHA);
}

void SliderScript::Pointer_UP_Events()
{
    Tint(SliderBackground, BACKGROUND_COLOR_iNViSiBLE);
    Tint(Handle, BACKGROUND_COLOR_iNViSiBLE);
    Tint(Handle_Line, SLiDERLiNE_COLOR_iNViSiBLE);
}
} // namespace wf
