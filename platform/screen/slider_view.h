// Slider widget over JUCE's slider: range, whole numbers, drag, value-changed handler; the rotary
// style makes knobs (message thread).
//
// SetValue clamps to the range, snaps to whole numbers when asked, and calls onValueChanged only
// when the value really changes (also when the user drags).
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>

namespace wf
{
class SliderView : public ScreenObject
{
public:
    enum class Style
    {
        Horizontal,
        Vertical,
        Rotary
    };

    explicit SliderView(std::string name = {}, std::string tag = {}, Style style = Style::Horizontal);

    std::function<void(double value)> onValueChanged;

    void SetRange(double minimum, double maximum);
    void SetWholeNumbers(bool whole);
    double Minimum() const;
    double Maximum() const;
    void SetValue(double value);
    // Sets the value without calling onValueChanged.
    void SetValueSilently(double value);
    double Value() const;
    void SetColour(juce::Colour colour);
    juce::Slider& Slider() { return _slider; }

protected:
    void OnResized() override;

private:
    void Reconfigure();
    juce::Slider _slider;
    double _min = 0, _max = 1;
    bool _whole = false;
};
} // namespace wf
