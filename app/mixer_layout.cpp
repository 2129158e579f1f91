/*
 * Builds the mixer's key and its hidden panel of four channel strips, then in a second step
 * connects them to the engine. The building step creates named controls and fills each strip's
 * SliderScript with pointers to its pictures, lights and keys, but attaches no handlers. The
 * binding step finds the controls again by name, so it must run after the whole screen is built,
 * lead players and pads included. From then on a knob's value goes straight to the engine, while
 * drag start, drag end, mute and solo go through the strip's script.
 */
#include "app/mixer_layout.h"

#include "app/lead_pad_midi.h"
#include "app/main_screen_pictures.h"
#include "app/screen_builders.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/lead_play.h"
#include "fx/slider_script.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"

#include <string>

namespace wf
{
namespace
{
// The order of the strips, shared with the colours below and the knob, mute and solo names of the
// screen contract; index 3 is treated as the lead strip.
constexpr const char* kStripNames[4] = {"DRUMS", "BASS", "SAMPLES", "LEAD"};
// MainScreenColours' numbering: 1 drums, 2 bass, 3 samples, 4 leads.
constexpr int kStripColours[4] = {1, 2, 3, 4};
// Four strips at a pitch of 400 start at x = 30, 430, 830 and 1230; the last ends at 1620, which
// leaves the same margin of 30 in the panel's width of 1650.
constexpr float kStripW = 390, kStripPitch = 400, kKnob = 250, kLedPitch = 30;
// A full turn of the knob (0 to 16) over this many design pixels of vertical drag.
constexpr int kDragPixels = 480;


// The label covers the whole key, so it must let clicks through or the key beneath would never be
// pressed.
ButtonView& StripKey(ScreenObject& parent, std::string_view name, const char* text, float x, float y)
{
    auto& key = parent.AddChild<ButtonView>(Name(name));
    key.SetRect(x, y, 170, 110);
    key.SetColours(Theme::kRaised, Theme::kRaised.brighter(0.3f));
    // The strip colours this text to show the key's state.
    auto& label = Label(key, Name(name) + "Text", text, 0, 0, 170, 110, 34, Theme::kText, true);
    label.setInterceptsMouseClicks(false, false);
    return key;
}

// A picture on the knob that lets the finger through to the knob's value control.
ImageView& KnobPart(ScreenObject& knob, const std::string& name, Picture picture, juce::Colour colour,
                    float x, float y, float w, float h, float corner = 0)
{
    auto& part = knob.AddChild<ImageView>(name);
    part.SetPicture(picture);
    part.SetColour(colour);
    part.SetCornerRadius(corner);
    part.SetBlocksInput(false);
    part.SetRect(x, y, w, h);
    return part;
}

// Lays out one strip and fills in its script. Sizes are design pixels relative to the strip, and a
// corner radius of half a part's width gives it round ends: the 80 by 80 handle with radius 40 is
// a circle.
void BuildStrip(ScreenObject& panel, int index)
{
    const juce::Colour colour = MainScreenColours::OfGroup(kStripColours[index]);
    auto& strip = Panel(panel, "Strip" + std::to_string(index + 1), Theme::kRaised,
                        30 + float(index) * kStripPitch, 110, kStripW, 560, 24);
    Label(strip, "StripCaption", kStripNames[index], 20, 12, 250, 50, 34, colour, true,
          juce::Justification::centredLeft);

    auto& knob = strip.AddChild<SliderView>(Name(screen::kStripKnobs[static_cast<std::size_t>(index)]), "",
                                            SliderView::Style::Rotary);
    knob.SetRect(20, 80, kKnob, kKnob);
    knob.SetRange(0, 16);
    knob.SetWholeNumbers(true);
    knob.SetValueSilently(SliderScript::kStartValue);
    // A vertical drag turns it, as a knob in a music app does; the picture above shows the value.
    knob.Slider().setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // JUCE spreads the whole range over this distance, so with a range of 0 to 16 each whole step
    // takes 480 / 16 = 30 pixels of drag.
    knob.Slider().setMouseDragSensitivity(kDragPixels);
    // Zero alpha hides JUCE's own drawing but keeps the slider receiving the mouse; making it
    // invisible would stop the drags as well.
    knob.Slider().setAlpha(0.0f);

    auto& script = knob.AddComponent<SliderScript>();
    script.PARENT = &strip;
    script.slider = &knob;
    script.SliderBackground =
        &KnobPart(knob, "SliderBackground", Picture::None, {}, kKnob / 2 - 30, 0, 60, kKnob, 30);
    // The pointer mark below is a child of this picture, not of the knob, so it follows when the
    // picture is turned. Its position is therefore measured in the picture's 220 pixels: x = 220 /
    // 2 - 6 = 104 centres a mark 12 wide.
    script.Volume_image =
        &KnobPart(knob, "Volume_image", Picture::Knob, colour, 15, 15, kKnob - 30, kKnob - 30);
    // The mark that shows where the knob points.
    KnobPart(*script.Volume_image, "KnobPointer", Picture::None, colour, (kKnob - 30) / 2 - 6, 10, 12, 60, 6);
    script.Handle = &KnobPart(knob, "Handle", Picture::None, {}, kKnob / 2 - 40, kKnob / 2 - 40, 80, 80, 40);
    script.Handle_Line =
        &KnobPart(knob, "Handle_Line", Picture::None, {}, kKnob / 2 - 3, 10, 6, kKnob - 20, 3);
    // The same call that ends a drag, made once so the strip starts out as released. It comes
    // after the picture pointers above have been set.
    script.Pointer_UP_Events();
    for (int led = 1; led <= SliderScript::kLeds; ++led)
    {
        auto& light = strip.AddChild<ImageView>("StripLed" + std::to_string(led));
        light.SetPicture(Picture::Led);
        light.SetBlocksInput(false);
        // Light 1 is at the bottom and the last one at the top, at y = 80; each is 24 high in a
        // pitch of 30, which leaves a gap of 6.
        light.SetRect(310, 80 + float(SliderScript::kLeds - led) * kLedPitch, 50, kLedPitch - 6);
        // The script counts its lights from 1, so element 0 is not filled here and the array needs
        // kLeds + 1 places.
        script.LEDS[static_cast<std::size_t>(led)] = &light;
    }
    // The lead strip lights up in its own colour; the other three share one lit colour.
    script.LED_ON = index == 3 ? colour : MainScreenColours::kLedLit;
    script.LED_OFF = Theme::kSurface;
    script.BTN_ON = colour.darker(0.6f);
    script.BTN_OFF = Theme::kSurface;
    script.MuteButton_img =
        &StripKey(strip, screen::kStripMutes[static_cast<std::size_t>(index)], "MUTE", 20, 430);
    script.SoloButton_img =
        &StripKey(strip, screen::kStripSolos[static_cast<std::size_t>(index)], "SOLO", 200, 430);
    script.is_LEAD = index == 3;
}

// A name that is missing or is not a button is passed over silently. A button has one onDown
// handler, so a second call for the same name replaces the first.
void OnDown(ScreenObject& root, std::string_view name, std::function<void(int)> handler)
{
    if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(name))) button->onDown = std::move(handler);
}
} // namespace

// Everything here is found again by its contract name in BindMixerAndLeadPads, so a control
// renamed on one side only would be left unbound without a message.
void BuildMixer(ScreenObject& root)
{
    // Beside the effects key, after the transport keys.
    auto& mixer = Key(root, Name(screen::kMixerButton), 520, 15, 110, 120);
    Label(mixer, "MixerButtonText", "MIXER", 0, 0, 110, 120, 30, Theme::kText, true)
        .setInterceptsMouseClicks(false, false);

    auto& panel = Overlay(root, Name(screen::kMixerPanel), 250, 150, 1650, 694);
    Label(panel, "MixerTitle", "MIXER", 30, 14, 600, 70, 44, Theme::kText, true,
          juce::Justification::centredLeft);
    Key(panel, Name(screen::kCloseMixerButton), 1520, 10, 100, 90, Picture::Close);
    for (int strip = 0; strip < 4; ++strip)
        BuildStrip(panel, strip);
    // The panel is built in full and hidden last; the key bound later merely shows or hides it.
    panel.SetShown(false);
}

// The handlers keep plain pointers to the engine, the strips, the panel and the pads, so all of
// these must live as long as the controls can still be used.
void BindMixerAndLeadPads(ScreenObject& root, GrooveboxEngine& engine)
{
    GrooveboxEngine* e = &engine;
    // Starts as nulls; a strip whose knob is not found stays null and is handed to the engine that
    // way.
    std::array<SliderScript*, 4> strips{};
    for (std::size_t i = 0; i < strips.size(); ++i)
        if (auto* knob = dynamic_cast<SliderView*>(root.FindByName(screen::kStripKnobs[i])))
        {
            SliderScript* strip = strips[i] = knob->GetComponent<SliderScript>();
            // The engine and the scripts count strips from 1: numbers 1 to 3 set a playing group's
            // volume, and 4 goes to the separate lead volume call.
            const int number = static_cast<int>(i) + 1;
            knob->onValueChanged = [e, number](double value)
            {
                if (number == 4)
                    e->ROTATE_LEAD_VOLUME_BUTTON(static_cast<float>(value));
                else
                    e->ROTATE_VOLUME_BUTTON(number, static_cast<float>(value));
            };
            knob->Slider().onDragStart = [strip] { strip->Pointer_DOWN_Events(); };
            knob->Slider().onDragEnd = [strip] { strip->Pointer_UP_Events(); };
            OnDown(root, screen::kStripMutes[i], [strip, number](int) { strip->MUTE_COLUMN(number); });
            OnDown(root, screen::kStripSolos[i], [strip, number](int) { strip->SOLO_COLUMN(number); });
        }
    engine.Volume_Slider1 = strips[0];
    engine.Volume_Slider2 = strips[1];
    engine.Volume_Slider3 = strips[2];
    engine.Volume_Slider4 = strips[3];
    // Called once all four slider pointers are in place, since it links the strips to the voices.
    engine.ConnectChannelStrips();

    if (ScreenObject* panel = root.FindByName(screen::kMixerPanel))
    {
        // The mixer key toggles the panel, so a second press closes it; the close key only ever
        // hides it.
        OnDown(root, screen::kMixerButton, [panel](int) { panel->SetShown(!panel->Shown()); });
        OnDown(root, screen::kCloseMixerButton, [panel](int) { panel->SetShown(false); });
    }

    // The lead players carry the lead effects to the pads' own sources.
    for (std::size_t pad = 0; pad < screen::kLeadPlayers.size(); ++pad)
        if (ScreenObject* player = root.FindByName(screen::kLeadPlayers[pad]))
            engine.LEAD_sequencer[pad] = player->GetComponent<Lead_Play>();
    // PadOf turns a lead's own number, 0 to 3, into its place among all the pads; the engine is
    // given the lead's number, not that place.
    for (int pad = 0; pad < 4; ++pad)
        if (auto* button = dynamic_cast<ButtonView*>(
                root.FindByName(screen::kPads[static_cast<std::size_t>(PadOf(Group::Leads, pad))])))
        {
            // Pad n stands for lead set n, so the effects panel names the pad's own number.
            button->onDown = [e, pad](int) { e->PlayLeadDown(pad, pad); };
            // A pad held by two fingers sounds until the last one lets go.
            button->onUp = [e, pad, button](int)
            {
                if (button->PointerCount() == 0) e->PlayLeadUp(pad);
            };
        }
    // A MIDI controller plays the same pads.
    if (ScreenObject* controller = root.FindByTag(screen::kControllerTag))
        controller->AddComponent<LeadPadMidi>(engine);
}
} // namespace wf
