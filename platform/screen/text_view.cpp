/*
 * Holds a string and its look, and draws them afresh on each paint; the setters only store a value
 * and ask for a repaint.
 */
#include "platform/screen/text_view.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
TextView::TextView(std::string name, std::string tag, std::string text)
    : ScreenObject(std::move(name), std::move(tag)), _text(std::move(text)), _colour(Theme::kText)
{
}

void TextView::SetText(std::string text)
{
    if (text != _text)
    {
        _text = std::move(text);
        repaint();
    }
}

void TextView::SetColour(juce::Colour colour)
{
    _colour = colour;
    repaint();
}

void TextView::SetSize(float size)
{
    _size = size;
    repaint();
}

void TextView::SetBold(bool bold)
{
    _bold = bold;
    repaint();
}

void TextView::SetJustification(juce::Justification justification)
{
    _justification = justification;
    repaint();
}

void TextView::paint(juce::Graphics& g)
{
    g.setColour(_colour);
    g.setFont(Theme::Font(_size, _bold));
    // Allows as many lines as fit at 1.1 times the type size, but at least one: height 100 at size
    // 36 gives 100 / 39.6, so 2. Text may be squeezed to 70% of its width.
    g.drawFittedText(juce::String::fromUTF8(_text.c_str()), getLocalBounds(), _justification,
                     std::max(1, static_cast<int>(static_cast<float>(getHeight()) / (_size * 1.1f))), 0.7f);
}
} // namespace wf
