/*
 * Keeps one valid ARGB image, at least one pixel in size, and stretches it over the bounds when
 * painting; pixel writes go straight into it and wait for a repaint.
 */
#include "platform/screen/raw_image_view.h"

#include "platform/juce_pch.h"

namespace wf
{
RawImageView::RawImageView(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag))
{
    Create(1, 1);
}

void RawImageView::Create(int width, int height)
{
    _pixels = juce::Image(juce::Image::ARGB, std::max(1, width), std::max(1, height), true);
    repaint();
}

void RawImageView::SetPixel(int x, int y, juce::Colour colour)
{
    // No repaint here, so a loop over many pixels costs a single one in Apply.
    if (x >= 0 && y >= 0 && x < _pixels.getWidth() && y < _pixels.getHeight())
        _pixels.setPixelAt(x, y, colour);
}

juce::Colour RawImageView::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _pixels.getWidth() || y >= _pixels.getHeight())
        return juce::Colours::transparentBlack;
    return _pixels.getPixelAt(x, y);
}

void RawImageView::SetImage(juce::Image image)
{
    // Converting to ARGB lets later SetPixel calls store transparency.
    if (image.isValid())
        _pixels = image.convertedToFormat(juce::Image::ARGB);
    else
        Create(1, 1);
    repaint();
}

void RawImageView::paint(juce::Graphics& g)
{
    g.drawImage(_pixels, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace wf
