// The effects panel of the controller: the row buttons, the sliders with their readouts and the ON
// buttons of the current slot, its title, and opening and closing it.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "fx/voice_push.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"

#include <cstdio>

namespace wf
{
namespace
{
using W = MainScreenWidgets;

// Where each slider and readout lives among the widgets, and how many decimals the readout shows.
struct SliderFields
{
    // Key the lookups compare with; the two pointers to members below let one table serve
    // whichever engine object applies them with this->*.
    VoiceControl control;
    int decimals;
    SliderView* W::*slider;
    TextView* W::*readout;
};
// SliderOf searches this table in order. A control missing here has no slider or readout as far as
// the panel is concerned.
constexpr std::array<SliderFields, 14> kSliderFields{{
    {VoiceControl::Pitch, 1, &W::PitchSlider, &W::PitchTv},
    {VoiceControl::LowPassCutoff, 0, &W::LPCutOffSlider, &W::LPCutOffTv},
    {VoiceControl::LowPassResonance, 1, &W::LPResonanceSlider, &W::LPResonanceTv},
    {VoiceControl::HighPassCutoff, 0, &W::HPCutOffSlider, &W::HPCutOffTv},
    {VoiceControl::HighPassResonance, 1, &W::HPResonanceSlider, &W::HPResonanceTv},
    {VoiceControl::EchoDelay, 0, &W::EchoDelaySlider, &W::EchoDelayTv},
    {VoiceControl::EchoDecayRatio, 2, &W::EchoDecayRatioSlider, &W::EchoDecayRatioTv},
    {VoiceControl::EchoWetMix, 2, &W::EchoWetMixSlider, &W::EchoWetMixTv},
    {VoiceControl::EchoDryMix, 2, &W::EchoDryMixSlider, &W::EchoDryMixTv},
    {VoiceControl::DistortionLevel, 2, &W::DistortionSlider, &W::DistortionTv},
    {VoiceControl::ChorusDelay, 1, &W::ChorusDelaySlider, &W::ChorusDelayTv},
    {VoiceControl::ChorusRate, 1, &W::ChorusRateSlider, &W::ChorusRateTv},
    {VoiceControl::ChorusDepth, 2, &W::ChorusDepthSlider, &W::ChorusDepthTv},
    {VoiceControl::ReverbPreset, 0, &W::ReverbSlider, &W::ReverbTv},
}};

// The same idea for the ON buttons: the button carries the image and the text carries the "ON" or
// "OFF" word.
struct SwitchFields
{
    VoiceControl control;
    ButtonView* W::*button;
    TextView* W::*text;
};
constexpr std::array<SwitchFields, 6> kSwitchFields{{
    {VoiceControl::LowPassSwitch, &W::LPButton, &W::LPButtonOnTv},
    {VoiceControl::HighPassSwitch, &W::HPButton, &W::HPButtonOnTv},
    {VoiceControl::EchoSwitch, &W::EchoButton, &W::EchoButtonOnTv},
    {VoiceControl::DistortionSwitch, &W::DistortionButton, &W::DistortionButtonOnTv},
    {VoiceControl::ChorusSwitch, &W::ChorusButton, &W::ChorusButtonOnTv},
    {VoiceControl::ReverbSwitch, &W::ReverbButton, &W::ReverbButtonOnTv},
}};

// Returns null for a control without a slider, such as a switch. The pointer refers into the
// constant table, so it stays valid and is never freed.
const SliderFields* SliderOf(VoiceControl control)
{
    for (const SliderFields& fields : kSliderFields)
        if (fields.control == control) return &fields;
    return nullptr;
}

const SwitchFields* SwitchOf(VoiceControl control)
{
    for (const SwitchFields& fields : kSwitchFields)
        if (fields.control == control) return &fields;
    return nullptr;
}

// "0", "0.0" or "0.00"; whole numbers are truncated as the slot stores them.
std::string Formatted(float value, int decimals)
{
    // The cast drops the fraction instead of rounding: 249.9 reads "249". The printf branch below
    // rounds, so 0.376 with two decimals reads "0.38".
    if (decimals == 0) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

juce::Colour ColourOf(ScreenColour c)
{
    return juce::Colour::fromFloatRGBA(c.r, c.g, c.b, c.a);
}

template <class T> void FindNamed(ScreenObject& root, std::string_view name, T*& field)
{
    // Widgets already set are kept, so running the search again replaces nothing.
    if (field != nullptr) return; // the layout handed it over already
    // A missing object and one of the wrong type both leave the field null and log the same
    // warning. Users of these fields therefore test for null.
    field = dynamic_cast<T*>(root.FindByName(name));
    if (field == nullptr) Log::Warning("The effects panel has no " + std::string(name));
}

// The titles by CURRENT_SET; the sample group's sets read "Bass Set 5" to "Bass Set 8".
constexpr std::array<const char*, kPads> kTitles{"Beat Set 1", "Beat Set 2", "Beat Set 3", "Beat Set 4",
                                                 "Bass Set 1", "Bass Set 2", "Bass Set 3", "Bass Set 4",
                                                 "Lead Set 1", "Lead Set 2", "Lead Set 3", "Lead Set 4",
                                                 "Bass Set 5", "Bass Set 6", "Bass Set 7", "Bass Set 8"};
} // namespace

void GrooveboxEngine::installSequencerSoundFilters()
{
    ScreenObject& root = Owner().Root();
    for (const screen::EffectSliderNames& names : screen::kEffectSliders)
    {
        // The result is used without a test, so each control named in screen::kEffectSliders needs
        // an entry in kSliderFields. The switch loop below relies on kSwitchFields in the same
        // way.
        const SliderFields* fields = SliderOf(names.control);
        FindNamed(root, names.readout, this->*fields->readout);
        FindNamed(root, names.slider, this->*fields->slider);
        // The handler copies the control, because the loop's reference is gone by the time the
        // slider moves. It also holds this, so the engine must outlive the slider's use of it.
        if (SliderView* slider = this->*fields->slider)
            slider->onValueChanged = [this, control = names.control](double v)
            { OnEffectSlider(control, v); };
    }
    for (const screen::EffectSwitchNames& names : screen::kEffectSwitches)
    {
        const SwitchFields* fields = SwitchOf(names.control);
        FindNamed(root, names.button, this->*fields->button);
        FindNamed(root, names.text, this->*fields->text);
    }
    FindNamed(root, screen::kStereoPanSlider, StereoPanSlider);
    FindNamed(root, screen::kStereoPanText, StereoPanTv);
    FindNamed(root, screen::kEffectsButtonText, FX_BUTTON_TV);
    // Pan has one shared entry instead of one per slot, so its handler writes that entry whichever
    // row is chosen and bypasses OnEffectSlider.
    if (StereoPanSlider != nullptr)
        StereoPanSlider->onValueChanged = [this](double v)
        {
            STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] = static_cast<float>(v);
            SET_STEREO_PAN_VAL();
        };
}

void GrooveboxEngine::install_FX_ADD_ON()
{
    ScreenObject* addOns = Owner().Root().FindByName(screen::kEffectsAddOns);
    if (addOns == nullptr)
    {
        Log::Warning("The effects panel has no row buttons (" + std::string(screen::kEffectsAddOns) + ")");
        return;
    }
    // Counts from 1 because FX_ADDON_BUTTONS is indexed by row number. Children that are not
    // buttons use up no number: a text followed by a button still makes that button row 1.
    std::size_t k = 1;
    for (int i = 0; i < addOns->ChildCount() && k <= kRows; ++i)
        if (auto* button = dynamic_cast<ButtonView*>(addOns->Child(i)))
        {
            FX_ADDON_BUTTONS[k] = button;
            // The row is copied into the handler, since k moves on with the next button.
            button->onClick = [this, row = static_cast<int>(k)] { FX_ROW_BUTTON(row); };
            ++k;
        }
    if (k <= kRows)
        Log::Warning("The effects panel has " + std::to_string(k - 1) + " row buttons instead of 6");
    // Runs even when buttons are missing, so a row is chosen and its slot pushed to the voices.
    // Sliders that are still null at this point are skipped, which is why
    // installSequencerSoundFilters belongs before this call.
    FX_ROW_BUTTON(1);
}

// Opening leaves FX_ON and LEAD_FX_ON to the caller, which records who opened the panel; hiding
// clears both here.
void GrooveboxEngine::ShowEffectPanel(bool shown)
{
    if (FX != nullptr) FX->SetShown(shown);
    if (!shown)
    {
        // Hidden is hidden, whoever opened it: the next FX press or lead pad opens it again.
        FX_ON = false;
        // LEAD_FX_OPEN returns early while this flag is set, so leaving it set would keep a lead
        // pad from reopening a hidden panel.
        LEAD_FX_ON = false;
    }
    if (FX_BUTTON_TV != nullptr) FX_BUTTON_TV->SetColour(ColourOf(shown ? ON_COLOR : OFF_COLOR));
}

bool GrooveboxEngine::EffectPanelShown() const
{
    // Asks the panel itself, not the flags, so a panel opened by a lead pad counts as shown too.
    // Without a panel the answer is false.
    return FX != nullptr && FX->Shown();
}

void GrooveboxEngine::FX_ON_OFF()
{
    if (EffectPanelShown())
    {
        ShowEffectPanel(false);
        return;
    }
    SET_SAMPLE_NAME();
    FX_ON = true;
    ShowEffectPanel(true);
    // Reloads the controls from the current slot, since the selected set may have changed while
    // the panel was hidden.
    SET_FX_ROW_DEFAULT();
}

void GrooveboxEngine::LEAD_FX_OPEN()
{
    // Repeated lead presses stop here. If the FX button opened the panel first, the flag is still
    // set below, and LEAD_FX_CLOSE will then hide that panel as well.
    if (LEAD_FX_ON) return;
    LEAD_FX_ON = true;
    ShowEffectPanel(true);
}

void GrooveboxEngine::LEAD_FX_CLOSE()
{
    // A panel opened by the FX button alone has this flag false and stays open.
    if (LEAD_FX_ON) ShowEffectPanel(false);
}

void GrooveboxEngine::FX_NAME_FUNCTiON()
{
    // The pad number is the table index, so 9 gives "Lead Set 2". The range test guards the lookup
    // against a value outside the 16 titles.
    if (FX_Tv != nullptr && CURRENT_SET >= 0 && CURRENT_SET < kPads)
        FX_Tv->SetText(kTitles[static_cast<std::size_t>(CURRENT_SET)]);
}

void GrooveboxEngine::FX_ROW_BUTTON(int ROW_NO)
{
    if (ROW_NO < 1 || ROW_NO > kRows)
    {
        Log::Warning("Effects row " + std::to_string(ROW_NO) + " does not exist");
        return;
    }
    for (std::size_t k = 1; k <= kRows; ++k)
    {
        ButtonView* button = FX_ADDON_BUTTONS[k];
        // A missing button only loses its lamp and text colours; its row can still be chosen.
        if (button == nullptr) continue;
        const bool chosen = static_cast<int>(k) == ROW_NO;
        ShowImage(button->FindNth<ImageView>(2), chosen ? Led_On : Led_Off);
        for (int t = 0; t < 2; ++t)
            if (TextView* text = button->FindNth<TextView>(t))
                text->SetColour(ColourOf(chosen ? BUTON_ON_COLOR : BUTON_OFF_COLOR));
    }
    // Button numbers start at 1 and rows at 0, so button 3 selects row 2, which is slot 8 in a
    // group whose base is 6. This must precede the refresh, which derives the slot from it.
    CURRENT_AUDiO_ROW = ROW_NO - 1;
    SET_FX_ROW_DEFAULT();
}

void GrooveboxEngine::SET_FX_ROW_DEFAULT()
{
    // Fixed for the whole refresh, while the slider handlers work out the current slot themselves.
    // Both agree only as long as the row and CURRENT_SET do not change during this method.
    const auto slot = static_cast<std::size_t>(CurrentEffectSlot());
    // Pitch: the slider's handler stores and pushes it; it is pushed once more in case the slider
    // already stood there.
    if (PitchSlider != nullptr) PitchSlider->SetValue(PiTCH_VALUES[slot]);
    // Reads the slot again after the slider moved, so whatever the handler stored is what gets
    // pushed.
    SetEffectValue(VoiceControl::Pitch, PiTCH_VALUES[slot]);
    ShowEffectValue(VoiceControl::Pitch);
    // Other groups leave the pan slider and the voices' pan untouched here; their readout is still
    // set by ShowPan at the end.
    if (GroupOfSelection(CURRENT_SET) == Group::Leads)
    {
        if (StereoPanSlider != nullptr)
            StereoPanSlider->SetValue(STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry]);
        SET_STEREO_PAN_VAL();
    }
    for (VoiceControl control : kSlotPushOrder)
    {
        // A control in kSlotPushOrder that is not a switch must have an entry in kSliderFields,
        // because its lookup result is used directly.
        const EffectParameter& parameter = ParameterOf(control);
        if (parameter.kind == ValueKind::Switch)
            ShowSwitchLook(control);
        else if (SliderView* slider = this->*SliderOf(control)->slider)
            // A value beyond the slider's range comes back clamped through the handler.
            slider->SetValue(StoredValue(_effects, parameter, static_cast<int>(slot)));
        // The value is fetched anew here; one saved before the slider moved would overwrite the
        // clamped value. For switches this is the only push, as ShowSwitchLook changes just the
        // screen.
        SetEffectValue(control, StoredValue(_effects, parameter, static_cast<int>(slot)));
        if (parameter.kind != ValueKind::Switch) ShowEffectValue(control);
    }
    ShowPan();
}

void GrooveboxEngine::Echo_Slider_Helper(float val)
{
    // Text, slider and setter share the truncated number: 250.9 becomes 250 in all three.
    const auto n = static_cast<int>(val);
    if (EchoDelayTv != nullptr) EchoDelayTv->SetText(std::to_string(n));
    if (EchoDelaySlider != nullptr) EchoDelaySlider->SetValue(n);
    // Called even though the slider may have a handler, so the delay is stored when the slider is
    // missing or already stands at n.
    SET_FX_Echo_Delay(n);
}

void GrooveboxEngine::Echo_Slider2_Helper(float val)
{
    if (EchoDecayRatioTv != nullptr) EchoDecayRatioTv->SetText(Formatted(val, 2));
    if (EchoDecayRatioSlider != nullptr) EchoDecayRatioSlider->SetValue(val);
    SET_FX_Echo_Decay(val);
}

void GrooveboxEngine::OnEffectSlider(VoiceControl control, double value)
{
    const auto v = static_cast<float>(value);
    // Pitch and the cutoffs have their own setters because they are adjusted on the way into the
    // slot; pitch near 1, for example, snaps to 1. The other sliders store the value as it comes.
    switch (control)
    {
    case VoiceControl::Pitch:
        SET_FX_PiTCH(v);
        return;
    case VoiceControl::LowPassCutoff:
        SET_FX_LPCutOff(v);
        return;
    case VoiceControl::HighPassCutoff:
        SET_FX_HPCutOff(v);
        return;
    default:
        SetEffectValue(control, v);
        // Must follow the store, because the readout is built from the slot and not from v.
        ShowEffectValue(control);
        return;
    }
}

void GrooveboxEngine::ShowEffectValue(VoiceControl control)
{
    const SliderFields* fields = SliderOf(control);
    if (fields == nullptr || this->*fields->readout == nullptr) return;
    (this->*fields->readout)
        ->SetText(
            Formatted(VoiceValue(_effects, ParameterOf(control), CurrentEffectSlot()), fields->decimals));
}

void GrooveboxEngine::ShowSwitchLook(VoiceControl control)
{
    const SwitchFields* fields = SwitchOf(control);
    if (fields == nullptr) return;
    // Exact comparison is enough: a switch is held as a bool, and 0 and 1 have exact float values.
    const bool on = StoredValue(_effects, ParameterOf(control), CurrentEffectSlot()) == 1.0f;
    if (TextView* text = this->*fields->text)
    {
        text->SetText(on ? "ON" : "OFF");
        text->SetColour(ColourOf(on ? ON_COLOR : OFF_COLOR));
    }
    ShowImage(this->*fields->button, on ? Btn_ON : Btn_OFF);
}

void GrooveboxEngine::ShowPan()
{
    if (StereoPanTv == nullptr) return;
    // The pan entry belongs to the lead group, so other groups show "N/A" instead of a number they
    // do not own. For leads, 0.37 reads "0.4".
    const bool lead = GroupOfSelection(CURRENT_SET) == Group::Leads;
    StereoPanTv->SetText(lead ? Formatted(STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry], 1) : "N/A");
}
} // namespace wf
