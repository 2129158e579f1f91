/*
 * Turns vertical drags and wheel moves into whole steps for onSteps, positive when dragging up.
 */
#include "platform/screen/drag_dial.h"

#include "platform/juce_pch.h"

#include <cmath>

namespace wf
{
DragDial::DragDial(std::string name, float pixelsPerStep)
    : ScreenObject(std::move(name)), _pixelsPerStep(std::max(1.0f, pixelsPerStep))
{
    setInterceptsMouseClicks(true, false);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void DragDial::mouseDown(const juce::MouseEvent& e) { _anchorY = e.position.y; }

void DragDial::mouseDrag(const juce::MouseEvent& e)
{
    const float moved = _anchorY - e.position.y;
    const int steps = static_cast<int>(moved / _pixelsPerStep);
    if (steps == 0)
        return;
    // Moves the anchor only by the steps reported, so slow drags add up: at 10 pixels per step, a
    // move of 27 reports 2 and keeps 7 for the next event.
    _anchorY -= static_cast<float>(steps) * _pixelsPerStep;
    if (onSteps)
        onSteps(steps);
}

void DragDial::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onSteps && wheel.deltaY != 0.0f)
        onSteps(wheel.deltaY > 0.0f ? 1 : -1);
}
} // namespace wf
