#include "platform/screen/slider_view.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
namespace
{
juce::Slider::SliderStyle JuceStyleOf(SliderView::Style style)
{
    switch (style)
    {
    case SliderView::Style::Vertical: return juce::Slider::LinearVertical;
    case SliderView::Style::Rotary: return juce::Slider::RotaryHorizontalVerticalDrag;
    case SliderView::Style::Horizontal: break;
    }
    return juce::Slider::LinearHorizontal;
}
} // namespace

// Made in its style and without a text box from the start: each change of either rebuilds the
// slider's look, which is most of what making one costs.
SliderView::SliderView(std::string name, std::string tag, Style style)
    : ScreenObject(std::move(name), std::move(tag)), _slider(JuceStyleOf(style), juce::Slider::NoTextBox)
{
    setInterceptsMouseClicks(true, true);
    _slider.setColour(juce::Slider::rotarySliderFillColourId, Theme::kAccent);
    _slider.onValueChange = [this] {
        if (onValueChanged)
            onValueChanged(_slider.getValue());
    };
    Reconfigure();
    addAndMakeVisible(_slider);
}

void SliderView::Reconfigure()
{
    // Narrowing the range moves the value without notifying, as a direct set would not.
    // JUCE needs a range of some width; an empty one keeps the minimum as its only value.
    const double top = _max > _min ? _max : _min + (_whole ? 1.0 : 1e-6);
    _slider.setRange(_min, top, _whole ? 1.0 : 0.0);
}

void SliderView::SetRange(double minimum, double maximum)
{
    _min = minimum;
    _max = maximum;
    Reconfigure();
}

void SliderView::SetWholeNumbers(bool whole)
{
    _whole = whole;
    Reconfigure();
}

double SliderView::Minimum() const { return _slider.getMinimum(); }
double SliderView::Maximum() const { return _slider.getMaximum(); }

void SliderView::SetValue(double value) { _slider.setValue(value, juce::sendNotificationSync); }

void SliderView::SetValueSilently(double value) { _slider.setValue(value, juce::dontSendNotification); }

double SliderView::Value() const { return _slider.getValue(); }

void SliderView::SetColour(juce::Colour colour)
{
    _slider.setColour(juce::Slider::rotarySliderFillColourId, colour);
    _slider.setColour(juce::Slider::trackColourId, colour);
}

void SliderView::OnResized() { _slider.setBounds(getLocalBounds()); }
} // namespace wf
