// Pictures drawn by the app's own code, scaled to any rectangle (message thread).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wf
{
enum class Picture
{
    None,
    Play,
    Pause,
    Stop,
    Record,
    Back,
    Close,
    Plus,
    Minus,
    Pad,   // a rounded pad with a soft glow in its colour
    Led,   // a round light
    Knob,  // a rotary knob body
    Logo,  // the product's mark: three rising wave bars
    Menu   // three stacked bars
};

// Draws picture into area in colour (the main colour of the picture).
void DrawPicture(juce::Graphics& g, Picture picture, juce::Rectangle<float> area, juce::Colour colour);
} // namespace wf
