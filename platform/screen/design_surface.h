// The top of the screen tree: a stage of the 1920 × 1080 design, scaled to fit the surface with
// letterboxing, and the back key (Escape) (message thread).
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>

namespace wf
{
class DesignSurface final : public juce::Component
{
public:
    DesignSurface();
    ~DesignSurface() override;

    // Everything the app shows goes beneath the stage (design coordinates).
    ScreenObject& Stage() { return _stage; }
    // Called when the back key is pressed.
    std::function<void()> onBack;
    // Called for every other key first; true when the key was used.
    std::function<bool(const juce::KeyPress& key)> onKey;
    // Where the stage sits in the surface, in surface pixels.
    juce::Rectangle<float> StageArea() const;
    // The stage drawn at design size (1920 × 1080) into an image, without any window.
    juce::Image Snapshot();

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    struct StageObject final : ScreenObject
    {
        StageObject() : ScreenObject("Stage") {}
        void paint(juce::Graphics& g) override;
    };
    StageObject _stage;
};
} // namespace wf
