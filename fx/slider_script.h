// One channel strip of the mixer: a rotary volume knob on a whole-number scale 0..16, a column of
// fifteen LEDs showing that number as a bar, and mute and solo buttons. Strips 1-3 drive the six
// voices of their group; the lead strip drives the lead pads' level through the controller's hooks.
// A component on the knob's screen object; frame loop (message thread) only.
//
// The user's own mute and the mute on behalf of another strip's solo are kept apart, so ending a solo
// gives every strip back the mute the user left it with.
#pragma once

#include "platform/frame/behaviour.h"
#include "platform/juce_pch.h"

#include <array>
#include <functional>
#include <optional>

namespace wf
{
class ButtonView;
class ImageView;
class ScreenObject;
class Sequencer;
class SliderView;
class TextView;

class SliderScript : public Behaviour
{
  public:
    // Degrees of the knob picture (screen plane, counter-clockwise, 0 upright) for a value 0..16;
    // nothing outside that range.
    static std::optional<float> KnobAngle(int value);
    // How many of the fifteen LEDs light for a value 0..16; nothing outside that range.
    static std::optional<int> LitLeds(int value);
    static constexpr int kLeds = 15;
    static constexpr int kStartValue = 8;

    // The knob picture, the knob's track pictures (shown while touched), LEDs 1-15 (entry 0 unused),
    // the knob's value control and the three other strips; given by the layout.
    ImageView* Volume_image = nullptr;
    ImageView* SliderBackground = nullptr;
    ImageView* Handle = nullptr;
    ImageView* Handle_Line = nullptr;
    std::array<ImageView*, kLeds + 1> LEDS{};
    SliderView* slider = nullptr;
    SliderScript* Other_Slider1 = nullptr;
    SliderScript* Other_Slider2 = nullptr;
    SliderScript* Other_Slider3 = nullptr;
    ScreenObject* PARENT = nullptr;
    juce::Colour LED_OFF{0xff2a2f3a};
    juce::Colour LED_ON{0xff7dff9a};
    juce::Colour BTN_ON{0xff3a4250};
    juce::Colour BTN_OFF{0xff222731};
    // The group's six voices (none on the lead strip) and which of them mute.
    std::array<Sequencer*, 6> sequencer{};
    std::array<int, 6> SEQ1_iD{0, 1, 2, 3, 4, 5};
    // The lead strip's level: called with the knob value whenever it or the strip's mute changes.
    std::function<void(int value)> leadVolume;
    // Told every knob value the strip applies (the controller keeps the four for saved beats).
    std::function<void(int value)> onValueApplied;
    juce::Colour BACKGROUND_COLOR_iNViSiBLE = juce::Colour::fromFloatRGBA(0, 0, 0, 0);
    juce::Colour SLiDERLiNE_COLOR_iNViSiBLE = juce::Colour::fromFloatRGBA(1, 1, 1, 0);
    juce::Colour BACKGROUND_COLOR_HALF_ALPHA = juce::Colour::fromFloatRGBA(0, 0, 0, 0.4f);
    juce::Colour SLiDERLiNE_COLOR_QUARTER_ALPHA = juce::Colour::fromFloatRGBA(1, 1, 1, 0.2f);
    juce::Colour SOLO_ON_COLOR = juce::Colour::fromFloatRGBA(0.7294118f, 0.9254902f, 1, 1);
    juce::Colour BUTON_ON_COLOR = juce::Colour::fromFloatRGBA(0.6972f, 0.8962f, 0.4269f, 1);
    juce::Colour BUTON_OFF_COLOR = juce::Colour::fromFloatRGBA(1, 1, 1, 1);
    bool SOLO = false;
    // The user's own mute of this strip.
    bool MUTED = false;
    bool is_LEAD = false;
    ButtonView* MuteButton_img = nullptr;
    ButtonView* SoloButton_img = nullptr;
    int Slider_integer_Value = kStartValue;

    // The knob of a group strip / of the lead strip turned to SliderVal (truncated toward zero).
    void ROTATE_VOLUME_BUTTON(float SliderVal);
    void ROTATE_LEAD_VOLUME_BUTTON(float SliderVal);
    // Shows the LED bar of a value 0..16 (any other value changes no LED).
    void LED_CONTROL(int Slider_integer_Val);
    // The mute and solo buttons (the argument is not used).
    void MUTE_COLUMN(int COLUMN_iD);
    void SOLO_COLUMN(int COLUMN_iD);
    // Muted / no longer muted on behalf of another strip's solo.
    void MUTE_COLUMN_SOLO_DOWN();
    void MUTE_COLUMN_SOLO_UP();
    // Clears this strip's solo and its look; its mute does not change.
    void SOLO_OFF();
    // Ends the solo of any other strip.
    void Check_Solo_Column();
    // The knob's track shows half-transparent while a finger is on it.
    void Pointer_DOWN_Events();
    void Pointer_UP_Events();

    // What the strip's voices hear: muted by the user or by another strip's solo.
    bool Silenced() const { return MUTED || _soloMuted; }

  protected:
    // Applies the starting value 8 (the slider itself is not moved), also while the mixer is closed.
    void Start() override;
    bool UpdatesWhenHidden() const override { return true; }

  private:
    bool HasVoices() const;
    void ApplyMute();
    void ShowButtons();
    std::array<SliderScript*, 3> Others() const { return {Other_Slider1, Other_Slider2, Other_Slider3}; }
    void Rotate(float SliderVal);

    bool _soloMuted = false;
    bool _appliedMute = false;
};
} // namespace wf
