// A touch area that turns vertical drags into whole steps, as a value readout of a music app does:
// up raises, down lowers, one step every `pixelsPerStep` design pixels; the mouse wheel steps too.
// It draws nothing: lay it over the readout it changes (message thread only).
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>

namespace wf
{
class DragDial final : public ScreenObject
{
public:
    explicit DragDial(std::string name = {}, float pixelsPerStep = 8.0f);

    // Called with +n or −n steps as the drag or the wheel moves.
    std::function<void(int steps)> onSteps;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    float _pixelsPerStep;
    float _anchorY = 0.0f; // where the steps given so far were counted from
};
} // namespace wf
