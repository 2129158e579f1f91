// Pictures of the row keys that open a picker and roll a rhythm: a vinyl record and a die, drawn
// by the app itself at the size asked for (message thread).
#pragma once

#include "platform/juce_pch.h"

namespace wf
{
// A black record with grooves and a label in `colour`, on a transparent square of `size` pixels.
juce::Image VinylPicture(int size, juce::Colour colour);
// A die showing five, in `colour`, on a transparent square of `size` pixels.
juce::Image DicePicture(int size, juce::Colour colour);
} // namespace wf
