// Image widget: a colour, a picture file or one of the app's drawn pictures, with an optional
// fill amount for clocks and loading bars (message thread).
#pragma once

#include "platform/screen/pictures.h"
#include "platform/screen/screen_object.h"

namespace wf
{
class ImageView : public ScreenObject
{
public:
    enum class Fill
    {
        Whole,      // no fill: the whole image shows
        Horizontal, // from the left edge to amount × width
        Radial      // a clock hand sweeping clockwise from twelve o'clock
    };

    explicit ImageView(std::string name = {}, std::string tag = {});

    // Main colour (tints drawn pictures, fills plain images).
    void SetColour(juce::Colour colour);
    juce::Colour Colour() const { return _colour; }
    // A bitmap shown scaled to the bounds (an invalid image shows the colour instead).
    void SetImage(juce::Image image);
    const juce::Image& Image() const { return _image; }
    // One of the app's drawn pictures (None: a plain rounded rectangle in the colour).
    void SetPicture(Picture picture);
    Picture GetPicture() const { return _picture; }
    void SetCornerRadius(float radius);
    void SetFill(Fill fill, float amount);
    // Fill amount 0..1 (clamped).
    void SetFillAmount(float amount);
    float FillAmount() const { return _fillAmount; }
    // Whether pointer input stops here (default) or goes through to what lies beneath.
    void SetBlocksInput(bool blocks) { setInterceptsMouseClicks(blocks, true); }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour _colour{0xffffffff};
    juce::Image _image;
    Picture _picture = Picture::None;
    Fill _fill = Fill::Whole;
    float _fillAmount = 1.0f;
    float _corner = 0.0f;
};
} // namespace wf
