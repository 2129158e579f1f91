/*
 * Fits a fixed-size stage into a surface of any size and routes its keys. Resizing changes only
 * the stage's transform, so objects beneath it keep working in design coordinates, while black
 * fills whatever the stage leaves uncovered.
 */
#include "platform/screen/design_surface.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
DesignSurface::DesignSurface()
{
    setLookAndFeel(&Theme::Shared());
    setOpaque(true);
    setWantsKeyboardFocus(true);
    _stage.setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
    addAndMakeVisible(_stage);
}

DesignSurface::~DesignSurface()
{
    _stage.RemoveAllChildren();
    setLookAndFeel(nullptr);
}

juce::Rectangle<float> DesignSurface::StageArea() const
{
    // The smaller ratio wins so that the whole stage fits: 1280 by 1024 gives a scale of 2/3, a
    // stage of 1280 by 720 and bars of 152 above and below.
    const float scale = std::min(static_cast<float>(getWidth()) / Theme::kDesignWidth,
                                 static_cast<float>(getHeight()) / Theme::kDesignHeight);
    const float w = Theme::kDesignWidth * scale, h = Theme::kDesignHeight * scale;
    return {(static_cast<float>(getWidth()) - w) * 0.5f, (static_cast<float>(getHeight()) - h) * 0.5f, w, h};
}

void DesignSurface::resized()
{
    const auto area = StageArea();
    const float scale = area.getWidth() / Theme::kDesignWidth;
    // Scales first, because the offset is already in surface pixels.
    _stage.setTransform(juce::AffineTransform::scale(scale).translated(area.getX(), area.getY()));
}

void DesignSurface::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

void DesignSurface::StageObject::paint(juce::Graphics& g) { g.fillAll(Theme::kBackground); }

bool DesignSurface::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onBack)
            onBack();
        // Escape counts as used even with no onBack set, and never reaches onKey.
        return true;
    }
    return onKey && onKey(key);
}

juce::Image DesignSurface::Snapshot()
{
    const auto transform = _stage.getTransform();
    _stage.setTransform({});
    juce::Image image = _stage.createComponentSnapshot(_stage.getLocalBounds(), true, 1.0f);
    _stage.setTransform(transform);
    return image;
}
} // namespace wf
