// The look of the main screen: the group colours, the step buttons and pads drawn as hardware keys
// on glass, and the named looks ("Led_On", "Pad_Active", "Step_On", ...) the controller shows on
// them (message thread only).
#pragma once

#include "platform/screen/button_view.h"

namespace wf
{
class GrooveboxEngine;

namespace MainScreenColours
{
// Colour of a playing group as the controller numbers them: 1 drums, 2 bass, 3 samples; the lead
// group for anything else.
juce::Colour OfGroup(int playingGroup);
// Colour of the group a pad index belongs to (0-3 drums, 4-7 bass, 8-11 leads, 12-15 samples).
juce::Colour OfPad(int pad);
// A step light that is lit.
inline const juce::Colour kLedLit{0xffffe27a};
// The transport keys when on.
inline const juce::Colour kPlayOn{0xff35d07f};
inline const juce::Colour kStopOn{0xffffb020};
// A paused Play key: the play colour held low, with the pause sign.
inline const juce::Colour kPaused{0xff1f7a4d};
inline const juce::Colour kRecordOn{0xffe0304a};
} // namespace MainScreenColours

// One step key: a dark key with a border in its group's colour when off, filled with that colour
// when on; the first step of each group of four is drawn a little brighter so the bar reads.
class StepButton final : public ButtonView
{
public:
    StepButton(std::string name, juce::Colour colour, bool firstOfFour);

    void SetLit(bool lit);
    bool Lit() const { return _lit; }
    juce::Colour GroupColour() const { return _colour; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour _colour;
    bool _firstOfFour;
    bool _lit = false;
};

// A pad: its face, activity indicator and step clock are image children (in that order) so the
// controller finds them as the pad's 1st, 2nd and 3rd images; the pad itself draws its number and
// a flash while a finger holds it.
class PadButton final : public ButtonView
{
public:
    PadButton(std::string name, std::string number, juce::Colour colour);

    juce::Colour GroupColour() const { return _colour; }
    void paint(juce::Graphics&) override {}
    void paintOverChildren(juce::Graphics& g) override;

private:
    std::string _number;
    juce::Colour _colour;
};

// Gives the controller the layout's looks: step lights, transport keys, pads and step keys.
void InstallMainScreenLooks(GrooveboxEngine& engine);
} // namespace wf
