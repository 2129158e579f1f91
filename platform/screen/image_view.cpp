/*
 * Holds what to show and paints it in one pass: the fill first narrows the clip region, then a
 * single source is drawn through it, so bitmaps, drawn pictures and plain colour obey the same
 * fill amount. The setters for colour, picture and amount repaint only on a real change.
 */
#include "platform/screen/image_view.h"

#include "platform/juce_pch.h"

namespace wf
{
ImageView::ImageView(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag))
{
    setInterceptsMouseClicks(true, true);
}

void ImageView::SetColour(juce::Colour colour)
{
    if (colour != _colour)
    {
        _colour = colour;
        repaint();
    }
}

void ImageView::SetImage(juce::Image image)
{
    _image = std::move(image);
    repaint();
}

void ImageView::SetPicture(Picture picture)
{
    if (picture != _picture)
    {
        _picture = picture;
        repaint();
    }
}

void ImageView::SetCornerRadius(float radius)
{
    _corner = radius;
    repaint();
}

void ImageView::SetFill(Fill fill, float amount)
{
    _fill = fill;
    SetFillAmount(amount);
    // SetFillAmount stays quiet when the amount is the same, yet the mode may have changed, so
    // repaint regardless.
    repaint();
}

void ImageView::SetFillAmount(float amount)
{
    const float clamped = juce::jlimit(0.0f, 1.0f, amount);
    if (clamped != _fillAmount)
    {
        _fillAmount = clamped;
        repaint();
    }
}

void ImageView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    juce::Graphics::ScopedSaveState save(g);
    if (_fill == Fill::Horizontal)
        g.reduceClipRegion(area.withWidth(area.getWidth() * _fillAmount).toNearestInt());
    else if (_fill == Fill::Radial && _fillAmount < 1.0f)
    {
        if (_fillAmount <= 0.0f)
            return;
        juce::Path wedge;
        // The wedge's circle takes the diagonal as its diameter so that it reaches the corners: 30
        // by 40 gives 50, and each corner lies 25 from the centre.
        const float r = std::hypot(area.getWidth(), area.getHeight());
        wedge.addPieSegment(area.withSizeKeepingCentre(r, r), 0.0f,
                            juce::MathConstants<float>::twoPi * _fillAmount, 0.0f);
        g.reduceClipRegion(wedge);
    }

    if (_image.isValid())
        g.drawImage(_image, area, juce::RectanglePlacement::stretchToFit);
    else if (_picture != Picture::None)
        DrawPicture(g, _picture, area, _colour);
    else
    {
        g.setColour(_colour);
        if (_corner > 0.0f)
            g.fillRoundedRectangle(area, _corner);
        else
            g.fillRect(area);
    }
}
} // namespace wf
