/*
 * Draws the step keys and pads, and supplies the functions through which the controller changes
 * how screen objects look. InstallMainScreenLooks stores a function in each of the engine's named
 * looks; when a look is applied, that function checks the object's real type and does nothing if
 * it does not fit. Step keys keep their own lit flag and colour and paint from them, while pads,
 * lights and transport keys are changed by setting colours or pictures.
 */
#include "app/main_screen_pictures.h"

#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"
#include "platform/screen/theme.h"

namespace wf
{
namespace MainScreenColours
{
// Lead has no number of its own here, so 0 and 4 both give its colour.
juce::Colour OfGroup(int playingGroup)
{
    switch (playingGroup)
    {
    case 1: return Theme::kDrums;
    case 2: return Theme::kBass;
    case 3: return Theme::kSamples;
    default: return Theme::kLead;
    }
}

// Pads put the lead group between bass and samples, unlike the group numbers: pad 9 is lead, while
// group 3 is samples. A negative index counts as drums and one above 15 as samples.
juce::Colour OfPad(int pad)
{
    if (pad < 4)
        return Theme::kDrums;
    if (pad < 8)
        return Theme::kBass;
    if (pad < 12)
        return Theme::kLead;
    return Theme::kSamples;
}
} // namespace MainScreenColours

StepButton::StepButton(std::string name, juce::Colour colour, bool firstOfFour)
    : ButtonView(std::move(name)), _colour(colour), _firstOfFour(firstOfFour)
{
    // The rounded corners leave pixels unpainted, so the parent has to draw behind the key.
    setOpaque(false);
}

void StepButton::SetLit(bool lit)
{
    // Repaints only on a real change, so applying the same look again costs nothing.
    if (lit != _lit)
    {
        _lit = lit;
        repaint();
    }
}

void StepButton::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    const float corner = std::min(area.getWidth(), area.getHeight()) * 0.16f;
    if (_lit)
    {
        g.setGradientFill(juce::ColourGradient(_colour.brighter(0.35f), area.getCentreX(), area.getY(),
                                               _colour.darker(0.25f), area.getCentreX(), area.getBottom(), false));
        g.fillRoundedRectangle(area, corner);
        // A highlight near the top: on an area 100 high it starts at 18 and is 16 high, and its
        // radius of 8 is half that, which gives it round ends.
        g.setColour(juce::Colours::white.withAlpha(0.28f));
        g.fillRoundedRectangle(area.reduced(area.getWidth() * 0.18f, area.getHeight() * 0.18f)
                                   .withHeight(area.getHeight() * 0.16f),
                               area.getHeight() * 0.08f);
    }
    else
    {
        // The border is the key's colour showing around an inset face: two fills draw faster
        // than a stroked outline.
        const juce::Colour face = _firstOfFour ? Theme::kRaised.brighter(0.12f) : Theme::kRaised;
        // The border moves halfway from the face to the group's colour, or three quarters of the
        // way on the first key of four.
        g.setColour(face.interpolatedWith(_colour, _firstOfFour ? 0.75f : 0.5f));
        g.fillRoundedRectangle(area, corner);
        g.setColour(face);
        g.fillRoundedRectangle(area.reduced(4.0f), corner - 3.0f);
    }
    if (Pressed())
    {
        g.setColour(juce::Colours::white.withAlpha(0.22f));
        g.fillRoundedRectangle(area, corner);
    }
}

PadButton::PadButton(std::string name, std::string number, juce::Colour colour)
    : ButtonView(std::move(name)), _number(std::move(number)), _colour(colour)
{
    setOpaque(false);
}

// The number is drawn here because the face is a child image and would cover anything drawn in
// paint().
void PadButton::paintOverChildren(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    g.setFont(Theme::Font(area.getHeight() * 0.26f, true));
    g.drawText(juce::String(_number), area.reduced(area.getWidth() * 0.12f, area.getHeight() * 0.1f),
               juce::Justification::bottomLeft);
    if (Pressed())
    {
        g.setColour(juce::Colours::white.withAlpha(0.25f));
        g.fillRoundedRectangle(area.reduced(area.getWidth() * 0.04f), area.getWidth() * 0.14f);
    }
}

namespace
{
ImageView* AsImage(ScreenObject& object) { return dynamic_cast<ImageView*>(&object); }

// The pad face is the pad's first image.
void ColourPadFace(ScreenObject& pad, bool active)
{
    auto* button = dynamic_cast<PadButton*>(&pad);
    auto* face = pad.FindNth<ImageView>(0);
    if (button == nullptr || face == nullptr)
        return;
    // Worked out from the pad's fixed group colour, not from the face's present one, so repeated
    // calls do not darken it further.
    const juce::Colour colour = button->GroupColour();
    face->SetColour(active ? colour : colour.darker(1.1f).withMultipliedSaturation(0.8f));
}

void ColourTransport(ScreenObject& object, bool on)
{
    auto* button = dynamic_cast<ButtonView*>(&object);
    if (button == nullptr)
        return;
    // Any key that is neither Stop nor Record counts as Play. It gets the play picture back
    // whether on or off, which is what removes the pause sign set by ColourPaused.
    juce::Colour lit = MainScreenColours::kPlayOn;
    if (object.Name() == screen::kStopButton)
        lit = MainScreenColours::kStopOn;
    else if (object.Name() == screen::kRecButton)
        lit = MainScreenColours::kRecordOn;
    else
        button->SetPicture(Picture::Play);
    button->SetColours(on ? lit : Theme::kRaised, on ? lit.brighter(0.2f) : lit.darker(0.3f));
}

// A paused Play key shows the pause sign in amber: tap it to go on.
void ColourPaused(ScreenObject& object)
{
    if (auto* button = dynamic_cast<ButtonView*>(&object))
    {
        button->SetPicture(Picture::Pause);
        button->SetColours(MainScreenColours::kPaused, MainScreenColours::kPaused.brighter(0.2f));
    }
}
} // namespace

void InstallMainScreenLooks(GrooveboxEngine& engine)
{
    // Sets the picture as well as the colour, because Led_Off takes the picture away.
    engine.Led_On.apply = [](ScreenObject& o) {
        if (auto* led = AsImage(o))
        {
            led->SetPicture(Picture::Led);
            led->SetColour(MainScreenColours::kLedLit);
        }
    };
    // The lights go out every step: their colour is worked out once.
    engine.Led_Off.apply = [unlit = Theme::kRaised.brighter(0.15f)](ScreenObject& o)
    {
        if (auto* led = AsImage(o))
        {
            led->SetPicture(Picture::None);
            led->SetColour(unlit);
        }
    };
    engine.LBtn_ON.apply = [](ScreenObject& o) { ColourTransport(o, true); };
    engine.LBtn_OFF.apply = [](ScreenObject& o) { ColourTransport(o, false); };
    engine.LBtn_PAUSED.apply = [](ScreenObject& o) { ColourPaused(o); };
    engine.Pad_Active.apply = [](ScreenObject& o) { ColourPadFace(o, true); };
    engine.Pad_Default.apply = [](ScreenObject& o) { ColourPadFace(o, false); };
    // An effect's ON key glows in the "on" green while its effect plays.
    engine.Btn_ON.apply = [](ScreenObject& o) {
        if (auto* key = dynamic_cast<ButtonView*>(&o))
            key->SetColours(juce::Colour(0xff34451f), juce::Colour(0xff4a6330));
    };
    engine.Btn_OFF.apply = [](ScreenObject& o) {
        if (auto* key = dynamic_cast<ButtonView*>(&o))
            key->SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    };
    // Every entry gets the same function: a StepButton already knows its group's colour, so the
    // look only has to switch it on.
    for (auto& look : engine.Step_On)
        look.apply = [](ScreenObject& o) {
            if (auto* step = dynamic_cast<StepButton*>(&o))
                step->SetLit(true);
        };
    for (auto& look : engine.Step_Off)
        look.apply = [](ScreenObject& o) {
            if (auto* step = dynamic_cast<StepButton*>(&o))
                step->SetLit(false);
        };
}
} // namespace wf
