/*
 * Builds the effects overlay and connects it to the engine in two steps. Building lays out row
 * buttons and one card per effect from a table of specs, under the object names of the screen
 * contract, and leaves the panel hidden. Binding then finds those objects by name, so it has to
 * come after building; a button it can't find is skipped. From then on a follower component on the
 * root recolours the tagged parts whenever the selection moves to another group.
 */
#include "app/effects_panel_layout.h"

#include "app/main_screen_pictures.h"
#include "app/screen_builders.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/screen/slider_view.h"

#include <optional>
#include <string>
#include <vector>

namespace wf
{
namespace
{
// Over the step grid, which it covers while shown.
constexpr float kPanelX = 250, kPanelY = 150, kPanelW = 1650, kPanelH = 694;
constexpr float kMargin = 30;
// The row buttons end at 84 + 104 = 188, which leaves 16 pixels above the cards.
constexpr float kRowButtonsY = 84, kRowButtonH = 104, kRowButtonW = 250, kRowButtonGap = 12;
// Comes to 694 - 204 - 14 = 476; the slider and caption positions inside a card are worked out
// from it.
constexpr float kCardsY = 204, kCardsH = kPanelH - kCardsY - 14;
// The seven cards hold 15 slider columns: 15 × 94, plus 7 × 16 of padding and 6 × 10 of gaps, is
// 1582 of the 1590 pixels between the margins. One more column does not fit without narrowing
// something.
constexpr float kColumnW = 94, kCardPad = 8, kCardGap = 10;

// Shared by the builder and the binder, which must agree on the name for the key to work.
constexpr std::string_view kCloseKey = "FX_CloseButton";

// One slider column. The names are views, not copies, so the text behind them must outlive the
// spec.
struct SliderSpec
{
    std::string_view slider;
    std::string_view readout;
    const char* caption;
    // The parameter whose range it offers; none for the pan.
    std::optional<VoiceControl> control;
};

struct CardSpec
{
    // Shown on the card and also used as the stem of its object names, such as "ECHOCard" and
    // "ECHOTitle", so titles should stay distinct.
    const char* title;
    // Index into screen::kEffectSwitches; none for pitch and pan.
    std::optional<std::size_t> onButton;
    std::vector<SliderSpec> sliders;
};

// A control without an entry gets the names of the first one, so each control used in the card
// table needs its own entry, or two sliders would share a name.
const screen::EffectSliderNames& SliderNames(VoiceControl control)
{
    for (const auto& names : screen::kEffectSliders)
        if (names.control == control) return names;
    return screen::kEffectSliders.front();
}

SliderSpec Of(VoiceControl control, const char* caption)
{
    const auto& names = SliderNames(control);
    return {names.slider, names.readout, caption, control};
}

// In the order sound passes the units, pitch and pan first.
std::vector<CardSpec> Cards()
{
    using C = VoiceControl;
    // The number after a title is a position in the switch table, not in this list: HIGH-PASS
    // stands before LOW-PASS here but uses entry 1 against entry 0. Reordering cards is harmless;
    // reordering the switch table means changing these numbers.
    return {
        {"TUNE",
         std::nullopt,
         {Of(C::Pitch, "PITCH"),
          {screen::kStereoPanSlider, screen::kStereoPanText, "LEAD PAN", std::nullopt}}},
        {"HIGH-PASS", 1, {Of(C::HighPassCutoff, "CUT Hz"), Of(C::HighPassResonance, "RES")}},
        {"LOW-PASS", 0, {Of(C::LowPassCutoff, "CUT Hz"), Of(C::LowPassResonance, "RES")}},
        {"DRIVE", 3, {Of(C::DistortionLevel, "LEVEL")}},
        {"CHORUS", 4, {Of(C::ChorusDelay, "DELAY"), Of(C::ChorusRate, "RATE"), Of(C::ChorusDepth, "DEPTH")}},
        {"ECHO",
         2,
         {Of(C::EchoDelay, "TIME ms"), Of(C::EchoDecayRatio, "DECAY"), Of(C::EchoWetMix, "WET"),
          Of(C::EchoDryMix, "DRY")}},
        {"ROOM", 5, {Of(C::ReverbPreset, "ROOM")}},
    };
}

// Sets the range before the value, so the starting value is placed within its own limits. The pan
// has no parameter to read and gets -1 to 1 with 0 in the centre.
void SetUpSlider(SliderView& slider, const SliderSpec& spec)
{
    if (!spec.control)
    {
        slider.SetRange(-1.0, 1.0);
        slider.SetValueSilently(0.0);
        return;
    }
    // For 20 to 20000 the ratio is 1000, so the middle of the track becomes the square root of 20
    // × 20000, about 632. A range that starts at 0 stays linear, since it has neither a ratio nor
    // a useful geometric middle.
    const EffectParameter& parameter = ParameterOf(*spec.control);
    slider.SetRange(parameter.minimum, parameter.maximum);
    slider.SetWholeNumbers(parameter.kind == ValueKind::Int);
    // Wide ranges (cutoffs 20 Hz .. 20 kHz, echo times, chorus delay) move by ratio, as the ear hears
    // them: the middle of the track is their geometric middle.
    if (parameter.minimum > 0 && parameter.maximum / parameter.minimum >= 100)
        slider.Slider().setSkewFactorFromMidPoint(std::sqrt(double(parameter.minimum) * parameter.maximum));
    slider.SetValueSilently(parameter.defaultValue);
}

void BuildRowButtons(ScreenObject& panel)
{
    // The buttons are children of this strip, so their positions count from its corner and not
    // from the panel's.
    auto& rows = panel.AddChild<ScreenObject>(Name(screen::kEffectsAddOns));
    rows.SetRect(kMargin, kRowButtonsY, kPanelW - 2 * kMargin, kRowButtonH);
    for (int row = 0; row < kRows; ++row)
    {
        // Buttons repeat every 250 + 12 = 262 pixels, so the third starts at 524.
        auto& button = Key(rows, "FxRow" + std::to_string(row + 1),
                           float(row) * (kRowButtonW + kRowButtonGap), 0, kRowButtonW, kRowButtonH);
        // Images in order: the group stripe, the LED's housing, the LED (the controller lights the 3rd).
        auto& stripe = Panel(button, "RowStripe", Theme::kDrums, 0, 0, 10, kRowButtonH, 5);
        // The follower finds the stripe by this tag; without it the stripe would keep the drum
        // colour.
        stripe.SetTag("FxGroupColour");
        Panel(button, "RowLedHousing", Theme::kBackground, kRowButtonW - 44, 14, 30, 30, 15);
        // Inset by 4 pixels on each side, which centres the 22 pixel light in its 30 pixel
        // housing.
        auto& led = Panel(button, "RowLed", Theme::kRaised.brighter(0.15f), kRowButtonW - 40, 18, 22, 22, 11);
        led.SetPicture(Picture::None);
        // Texts in order: the row's sound name, then the row number.
        auto& name = Label(button, "RowSound", "", 22, 8, kRowButtonW - 70, 56, 30, Theme::kText, true,
                           juce::Justification::centredLeft);
        auto& number = Label(button, "RowNumber", "ROW " + std::to_string(row + 1), 22, 62, kRowButtonW - 40,
                             34, 22, Theme::kMutedText, false, juce::Justification::centredLeft);
        // The labels lie over the button and would otherwise take the press meant for it.
        for (TextView* text : {&name, &number})
            text->setInterceptsMouseClicks(false, false);
    }
}

void BuildCards(ScreenObject& panel)
{
    float x = kMargin;
    for (const CardSpec& card : Cards())
    {
        // A card is as wide as its sliders need: ECHO with four takes 4 × 94 + 16 = 392 pixels.
        const float w = float(card.sliders.size()) * kColumnW + 2 * kCardPad;
        auto& plate = Panel(panel, std::string(card.title) + "Card", Theme::kRaised.darker(0.25f), x, kCardsY,
                            w, kCardsH, 18);
        Label(plate, std::string(card.title) + "Title", card.title, 0, 8, w, 40, 28, Theme::kText, true);
        // Cards without a switch leave this space empty, so the sliders of all cards start at the
        // same height.
        if (card.onButton)
        {
            const auto& names = screen::kEffectSwitches[*card.onButton];
            auto& on = Key(plate, Name(names.button), kCardPad, 52, w - 2 * kCardPad, 72);
            auto& text =
                Label(on, Name(names.text), "OFF", 0, 0, w - 2 * kCardPad, 72, 32, Theme::kText, true);
            text.setInterceptsMouseClicks(false, false);
        }
        float sx = kCardPad;
        for (const SliderSpec& spec : card.sliders)
        {
            Label(plate, Name(spec.readout), "", sx, 130, kColumnW, 42, 32, Theme::kText, true);
            auto& slider = plate.AddChild<SliderView>(Name(spec.slider), "", SliderView::Style::Vertical);
            slider.SetTag("FxGroupColour");
            // The track is 476 - 176 - 44 = 256 pixels high and ends at 432, just above the
            // caption at 434.
            slider.SetRect(sx + 4, 176, kColumnW - 8, kCardsH - 176 - 44);
            SetUpSlider(slider, spec);
            Label(plate, std::string(spec.slider) + "Caption", spec.caption, sx, kCardsH - 42, kColumnW, 34,
                  20, Theme::kMutedText, true);
            sx += kColumnW;
        }
        x += w + kCardGap;
    }
}

// Paints the title, the row stripes and the sliders in the colour of the group the panel edits.
class EffectsPanelFollower final : public Behaviour
{
  public:
    EffectsPanelFollower(GrooveboxEngine& engine, ScreenObject& panel) : _engine(engine), _panel(panel) {}

  protected:
    void LateUpdate() override
    {
        // The negative group lets the first pass through even when no change is waiting, so the
        // panel gets its colour at the start. Draining comes first in the condition, so it happens
        // on that pass too.
        if (!_watch.Drain(_engine.Changes(), ModelAspect::Selection) && _group >= 0) return;
        const Group group = GroupOfSelection(_engine.CURRENT_SET);
        // These are the group numbers the colour lookup takes; whatever is not leads, drums or
        // bass counts as 3.
        const int number = group == Group::Leads   ? 4
                           : group == Group::Drums ? 1
                           : group == Group::Bass  ? 2
                                                   : 3;
        // Choosing another row of the same group needs no repainting.
        if (number == _group) return;
        _group = number;
        const juce::Colour colour = MainScreenColours::OfGroup(number);
        if (_engine.FX_Tv != nullptr) _engine.FX_Tv->SetColour(colour);
        // The tag sits on both sliders and stripe images, which are coloured through different
        // classes, hence the two casts.
        for (ScreenObject* object : _panel.FindAllByTag("FxGroupColour"))
        {
            if (auto* slider = dynamic_cast<SliderView*>(object))
                slider->SetColour(colour);
            else if (auto* image = dynamic_cast<ImageView*>(object))
                image->SetColour(colour);
        }
    }

  private:
    GrooveboxEngine& _engine;
    ScreenObject& _panel;
    ChangeWatch _watch;
    int _group = -1;
};
} // namespace

void BuildEffectsPanel(ScreenObject& root)
{
    auto& fx = Overlay(root, Name(screen::kEffectsPanel), kPanelX, kPanelY, kPanelW, kPanelH);
    Label(fx, Name(screen::kEffectsTitle), "Beat Set 1", kMargin, 14, 700, 60, 46, Theme::kDrums, true,
          juce::Justification::centredLeft);
    Label(fx, "FxHint", "EFFECTS OF THE CHOSEN ROW", 760, 14, 700, 60, 26, Theme::kMutedText, true,
          juce::Justification::centredRight);
    Key(fx, Name(kCloseKey), kPanelW - kMargin - 100, 4, 100, 76, Picture::Close);
    BuildRowButtons(fx);
    BuildCards(fx);
    fx.SetShown(false);
}

void BindEffectsPanel(ScreenObject& root, GrooveboxEngine& engine)
{
    GrooveboxEngine* e = &engine;
    // Pairs each switch with its engine method by control and not by position, so this list and
    // the contract's table may be in different orders.
    const std::pair<VoiceControl, void (GrooveboxEngine::*)()> toggles[] = {
        {VoiceControl::LowPassSwitch, &GrooveboxEngine::LOWPASS_ON_OFF},
        {VoiceControl::HighPassSwitch, &GrooveboxEngine::HiGHPASS_ON_OFF},
        {VoiceControl::DistortionSwitch, &GrooveboxEngine::DiSTORTiON_ON_OFF},
        {VoiceControl::ReverbSwitch, &GrooveboxEngine::REVERB_ON_OFF},
        {VoiceControl::EchoSwitch, &GrooveboxEngine::ECHO_ON_OFF},
        {VoiceControl::ChorusSwitch, &GrooveboxEngine::CHORUS_ON_OFF}};
    for (const auto& names : screen::kEffectSwitches)
        for (const auto& [control, toggle] : toggles)
            if (control == names.control)
                if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(names.button)))
                    button->onDown = [e, toggle = toggle](int) { (e->*toggle)(); };
    // Calls the same toggle as the key that opens the panel, so it closes the panel only because
    // it is pressed while the panel is showing.
    if (auto* close = dynamic_cast<ButtonView*>(root.FindByName(kCloseKey)))
        close->onDown = [e](int) { e->FX_ON_OFF(); };
    if (ScreenObject* panel = root.FindByName(screen::kEffectsPanel))
        // On the root: hidden objects do not run their components.
        root.AddComponent<EffectsPanelFollower>(engine, *panel);
}
} // namespace wf
