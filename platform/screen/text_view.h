// Text widget: a string in a colour, size and alignment (message thread).
#pragma once

#include "platform/screen/screen_object.h"

namespace wf
{
class TextView : public ScreenObject
{
public:
    explicit TextView(std::string name = {}, std::string tag = {}, std::string text = {});

    void SetText(std::string text);
    const std::string& Text() const { return _text; }
    void SetColour(juce::Colour colour);
    juce::Colour Colour() const { return _colour; }
    // Size of the type in design pixels.
    void SetSize(float size);
    void SetBold(bool bold);
    void SetJustification(juce::Justification justification);

    void paint(juce::Graphics& g) override;

private:
    std::string _text;
    juce::Colour _colour;
    float _size = 36.0f;
    bool _bold = false;
    juce::Justification _justification = juce::Justification::centred;
};
} // namespace wf
