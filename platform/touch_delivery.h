// Hands the fingers' pointer events to the widgets of a window: the widget under a point found as the
// mouse would find it (through every scaled stage in between), a button given the finger's own
// pointer index, any other widget (a knob, a list) the finger as a mouse event at its own
// coordinates (message thread).
#pragma once

#include "platform/touch_translator.h"

#include <array>

namespace wf
{
class TouchDelivery
{
  public:
    // root: the window's top component; points are in its coordinates. Only widgets inside `within`
    // take fingers.
    TouchDelivery(juce::Component& root, juce::Component& within) : _root(root), _within(within) {}
    // The widget under a point of the root (null: none, or outside `within`).
    juce::Component* Under(juce::Point<float> inRoot) const;
    // Presses, moves or releases the event's target (a target that has gone is skipped).
    void Deliver(const PointerEvent& pointer);

  private:
    juce::Component& _root;
    juce::Component& _within;
    std::array<juce::Point<float>, TouchTranslator::kMaxTouches> _downAt{};
};
} // namespace wf
