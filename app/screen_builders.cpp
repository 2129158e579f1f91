/*
 * Each builder adds a named child to the given parent, sets its look and rectangle, and returns a
 * reference to that child so the caller can adjust it further. Overlay goes through Panel, so a
 * change to Panel's styling reaches overlays too.
 */
#include "app/screen_builders.h"

namespace wf
{
ImageView& Panel(ScreenObject& parent, const std::string& name, juce::Colour colour, float x, float y, float w,
                 float h, float corner)
{
    auto& panel = parent.AddChild<ImageView>(name);
    panel.SetColour(colour);
    panel.SetCornerRadius(corner);
    panel.SetBlocksInput(false);
    panel.SetRect(x, y, w, h);
    return panel;
}

ImageView& Overlay(ScreenObject& parent, const std::string& name, float x, float y, float w, float h)
{
    // An alpha of 0.97 lets about 3% of the screen beneath show through.
    auto& panel = Panel(parent, name, Theme::kSurface.withAlpha(0.97f), x, y, w, h, 28);
    // Must follow the Panel call, which has just turned blocking off.
    panel.SetBlocksInput(true);
    return panel;
}

TextView& Label(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y, float w,
                float h, float size, juce::Colour colour, bool bold, juce::Justification justification)
{
    auto& label = parent.AddChild<TextView>(name, "", text);
    label.SetSize(size);
    label.SetColour(colour);
    label.SetBold(bold);
    label.SetJustification(justification);
    label.SetRect(x, y, w, h);
    return label;
}

ButtonView& Key(ScreenObject& parent, const std::string& name, float x, float y, float w, float h, Picture picture,
                const std::string& label)
{
    auto& key = parent.AddChild<ButtonView>(name, "", label);
    // With the default arguments this is Picture::None and the label is empty, so a caller passes
    // whichever it needs.
    key.SetPicture(picture);
    key.SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    key.SetRect(x, y, w, h);
    return key;
}
} // namespace wf
