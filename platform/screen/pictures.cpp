/*
 * Turns a picture value into filled shapes whose sizes are fractions of the given rectangle, so
 * one description serves different sizes. DrawPicture sets the colour once, and a case either
 * draws with it or replaces it. Every drawn shape but Pad first cuts a centred square with Square;
 * Pad follows the rectangle's own proportions.
 */
#include "platform/screen/pictures.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
namespace
{
juce::Rectangle<float> Square(juce::Rectangle<float> area, float fraction)
{
    // The shorter side decides, so nothing is distorted: 200 by 100 at 0.5 gives a 50 pixel square
    // in the middle.
    const float side = std::min(area.getWidth(), area.getHeight()) * fraction;
    return area.withSizeKeepingCentre(side, side);
}

void Triangle(juce::Graphics& g, juce::Rectangle<float> r, bool pointsRight)
{
    juce::Path p;
    // The flat edge sits 12% in from its side while the tip touches the opposite one: in a 100
    // pixel square pointing right, x runs from 12 to 100.
    if (pointsRight)
        p.addTriangle(r.getX() + r.getWidth() * 0.12f, r.getY(), r.getRight(), r.getCentreY(),
                      r.getX() + r.getWidth() * 0.12f, r.getBottom());
    else
        p.addTriangle(r.getRight() - r.getWidth() * 0.12f, r.getY(), r.getX(), r.getCentreY(),
                      r.getRight() - r.getWidth() * 0.12f, r.getBottom());
    g.fillPath(p);
}
} // namespace

void DrawPicture(juce::Graphics& g, Picture picture, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour(colour);
    switch (picture)
    {
    case Picture::None: break;
    case Picture::Play: Triangle(g, Square(area, 0.6f), true); break;
    case Picture::Back: Triangle(g, Square(area, 0.5f), false); break;
    case Picture::Pause:
    {
        const auto r = Square(area, 0.55f);
        // In a 100 pixel square the bars are 32 wide and leave a gap of 36.
        const float bar = r.getWidth() * 0.32f;
        g.fillRoundedRectangle(r.withWidth(bar), bar * 0.25f);
        g.fillRoundedRectangle(r.withLeft(r.getRight() - bar), bar * 0.25f);
        break;
    }
    case Picture::Stop:
    {
        const auto r = Square(area, 0.5f);
        g.fillRoundedRectangle(r, r.getWidth() * 0.12f);
        break;
    }
    case Picture::Record: g.fillEllipse(Square(area, 0.55f)); break;
    case Picture::Close:
    case Picture::Plus:
    {
        const auto r = Square(area, 0.5f);
        const float t = r.getWidth() * 0.14f;
        juce::Path p;
        p.addRoundedRectangle(r.withSizeKeepingCentre(r.getWidth(), t), t * 0.5f);
        p.addRoundedRectangle(r.withSizeKeepingCentre(t, r.getHeight()), t * 0.5f);
        // A cross is the plus turned by 45 degrees. Both bars lie in one path, so a translucent
        // colour does not build up where they meet.
        if (picture == Picture::Close)
            p.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi / 4, r.getCentreX(),
                                                             r.getCentreY()));
        g.fillPath(p);
        break;
    }
    case Picture::Minus:
    {
        const auto r = Square(area, 0.5f);
        const float t = r.getWidth() * 0.14f;
        g.fillRoundedRectangle(r.withSizeKeepingCentre(r.getWidth(), t), t * 0.5f);
        break;
    }
    case Picture::Pad:
    {
        const auto r = area.reduced(area.getWidth() * 0.04f);
        const float corner = std::min(r.getWidth(), r.getHeight()) * 0.16f;
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.25f), r.getCentreX(), r.getY(),
                                               colour.darker(0.45f), r.getCentreX(), r.getBottom(), false));
        g.fillRoundedRectangle(r, corner);
        g.setColour(juce::Colours::white.withAlpha(0.18f));
        // A 2 pixel line is centred on its path; moved in by 1.5 it stays inside the pad's edge.
        g.drawRoundedRectangle(r.reduced(1.5f), corner, 2.0f);
        break;
    }
    case Picture::Led:
    {
        const auto r = Square(area, 0.8f);
        g.setColour(colour.withAlpha(0.25f));
        g.fillEllipse(r.expanded(r.getWidth() * 0.15f));
        g.setColour(colour);
        g.fillEllipse(r);
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        // Taking 30% off each side leaves a highlight 40% as wide as the disc, shifted towards the
        // top left.
        g.fillEllipse(r.reduced(r.getWidth() * 0.3f).translated(-r.getWidth() * 0.1f, -r.getWidth() * 0.1f));
        break;
    }
    case Picture::Knob:
    {
        const auto r = Square(area, 0.9f);
        // The knob takes its colours from the theme and ignores the colour argument.
        g.setGradientFill(juce::ColourGradient(Theme::kRaised.brighter(0.3f), r.getCentreX(), r.getY(),
                                               Theme::kRaised.darker(0.5f), r.getCentreX(), r.getBottom(), false));
        g.fillEllipse(r);
        g.setColour(Theme::kOutline);
        g.drawEllipse(r.reduced(1.0f), 2.0f);
        break;
    }
    case Picture::Menu:
    {
        const auto r = Square(area, 0.5f);
        const float t = r.getHeight() * 0.16f;
        // A 100 pixel square gives bars 16 high with tops at 0, 42 and 84, so the last ends on the
        // bottom edge.
        for (int i = 0; i < 3; ++i)
            g.fillRoundedRectangle(r.getX(), r.getY() + (r.getHeight() - t) * 0.5f * float(i), r.getWidth(), t, t * 0.5f);
        break;
    }
    case Picture::Logo:
    {
        const auto r = Square(area, 0.8f);
        // Sevenths of the width alternate gap and bar: at 70 wide the bars start at 10, 30 and 50,
        // all standing on the bottom edge.
        const float w = r.getWidth() / 7.0f;
        const float heights[] = {0.45f, 0.8f, 0.6f};
        for (int i = 0; i < 3; ++i)
        {
            const float h = r.getHeight() * heights[i];
            g.fillRoundedRectangle(r.getX() + w * (1 + 2 * i), r.getBottom() - h, w, h, w * 0.5f);
        }
        break;
    }
    }
}
} // namespace wf
