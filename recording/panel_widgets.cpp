/*
 * Builds the recording screens' labels, buttons and busy cover, formats times, and copies pictures
 * into JUCE images. The builders add a child to the given parent, style it and return a reference
 * to it, so the caller can adjust it further.
 */
#include "recording/panel_widgets.h"

#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/theme.h"

#include <cmath>

namespace wf
{
namespace RecordingLook
{
TextView& Text(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y,
               float w, float h, float size, juce::Colour colour, juce::Justification justification)
{
    auto& label = parent.AddChild<TextView>(name, "", text);
    label.SetSize(size);
    label.SetColour(colour);
    label.SetJustification(justification);
    label.SetRect(x, y, w, h);
    return label;
}

ButtonView& Key(ScreenObject& parent, const std::string& name, const std::string& label, float x, float y,
                float w, float h, Picture picture)
{
    auto& key = parent.AddChild<ButtonView>(name, "", label);
    key.SetPicture(picture);
    key.SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    key.SetRect(x, y, w, h);
    return key;
}

ImageView& BusyOverlay(ScreenObject& parent, const std::string& name)
{
    auto& cover = parent.AddChild<ImageView>(name);
    cover.SetColour(Theme::kBackground.withAlpha(0.8f));
    cover.SetCornerRadius(28);
    cover.Stretch();
    // The text is a child of the cover, so showing or hiding the cover takes the text with it. The
    // cover starts hidden.
    auto& text = cover.AddChild<TextView>("BusyText", "", "Saving...");
    text.SetSize(56);
    text.SetColour(Theme::kText);
    text.Stretch();
    cover.SetShown(false);
    return cover;
}
} // namespace RecordingLook

std::string MinutesSeconds(double seconds)
{
    // NaN, infinite and negative times count as 0. Fractions are cut, not rounded, and minutes run
    // past 59: 125.9 gives 2:05 and 3725 gives 62:05.
    const auto whole = static_cast<long>(std::floor(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string PositionText(double position, double length)
{
    return MinutesSeconds(position) + " / " + MinutesSeconds(length);
}

void ShowPicture(RawImageView& view, const RgbaImage& picture)
{
    // An empty picture leaves the view showing what it had.
    if (picture.IsEmpty()) return;
    // The image is created without clearing its pixels, because the loops below set each one.
    juce::Image image(juce::Image::ARGB, picture.Width(), picture.Height(), false);
    {
        // The inner block ends the pixel access before the image is handed to the view, since JUCE
        // may commit the written data only when BitmapData is destroyed.
        juce::Image::BitmapData bits(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
            {
                const Rgba p = picture.GetPixel(x, y);
                bits.setPixelColour(x, y, juce::Colour(p.r, p.g, p.b, p.a));
            }
    }
    view.SetImage(image);
}
} // namespace wf
