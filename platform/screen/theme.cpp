/*
 * Puts the palette into JUCE's widgets and paints knobs, sliders, combo boxes and scrollbars from
 * shapes sized largely as fractions of the bounds they are given. The constructor fills the colour
 * table once. The draw methods, which JUCE calls while painting, take some colours from that table
 * through findColour, so one widget can override them, and others straight from the palette
 * constants. They keep nothing between calls, and Shared hands out a single instance.
 */
#include "platform/screen/theme.h"

#include "platform/juce_pch.h"
#include "platform/screen/pictures.h"

namespace wf::Theme
{
juce::Font Font(float size, bool bold)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), size, bold ? juce::Font::bold : juce::Font::plain);
}

LookAndFeel::LookAndFeel()
{
    // The scheme is a local copy, so these edits have no effect until setColourScheme takes it.
    auto scheme = juce::LookAndFeel_V4::getDarkColourScheme();
    scheme.setUIColour(ColourScheme::windowBackground, kBackground);
    scheme.setUIColour(ColourScheme::widgetBackground, kRaised);
    scheme.setUIColour(ColourScheme::menuBackground, kSurface);
    scheme.setUIColour(ColourScheme::outline, kOutline);
    scheme.setUIColour(ColourScheme::defaultText, kText);
    scheme.setUIColour(ColourScheme::defaultFill, kAccent);
    scheme.setUIColour(ColourScheme::highlightedText, kText);
    scheme.setUIColour(ColourScheme::highlightedFill, kAccent.withAlpha(0.35f));
    scheme.setUIColour(ColourScheme::menuText, kText);
    // Taking a scheme makes LookAndFeel_V4 refill its widget colours from it, so the single
    // colours below must be set afterwards or they would be overwritten.
    setColourScheme(scheme);
    setColour(juce::ComboBox::backgroundColourId, kRaised);
    setColour(juce::ComboBox::textColourId, kText);
    setColour(juce::ComboBox::arrowColourId, kAccent);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, kAccent);
    setColour(juce::Slider::thumbColourId, kAccent);
    setColour(juce::Slider::trackColourId, kAccent);
    setColour(juce::Slider::backgroundColourId, kRaised);
    setColour(juce::ScrollBar::thumbColourId, kMutedText);
}

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int w, int h, float pos, float start, float end,
                                   juce::Slider& slider)
{
    const auto area = juce::Rectangle<float>(float(x), float(y), float(w), float(h)).reduced(4.0f);
    // The shorter side decides, so the knob stays round in an oblong area: 108 by 108 is inset to
    // 100 by 100, giving a radius of 50 and a ring of 8.
    const float radius = std::min(area.getWidth(), area.getHeight()) * 0.5f;
    const auto centre = area.getCentre();
    // pos is a proportion from 0 to 1, and the angles are radians clockwise from twelve o'clock.
    const float angle = start + pos * (end - start);
    const float ring = radius * 0.16f;
    const auto accent = slider.findColour(juce::Slider::rotarySliderFillColourId);

    juce::Path track;
    // A stroke straddles its path, so the arc runs one ring width inside the radius: with 50 and 8
    // it covers 38 to 46 and is not cut off at the edge.
    track.addCentredArc(centre.x, centre.y, radius - ring, radius - ring, 0, start, end, true);
    g.setColour(kRaised);
    g.strokePath(track, juce::PathStrokeType(ring, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path value;
    value.addCentredArc(centre.x, centre.y, radius - ring, radius - ring, 0, start, angle, true);
    g.setColour(accent);
    g.strokePath(value, juce::PathStrokeType(ring, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The picture reaches 0.65 of the radius from the centre, 32.5 of 50, which leaves a gap to
    // the ring.
    DrawPicture(g, Picture::Knob, area.withSizeKeepingCentre(radius * 1.3f, radius * 1.3f), kRaised);
    const float inner = radius * 0.55f;
    // Screen y grows downwards, hence the minus before the cosine: angle 0 puts the tip straight
    // above the centre.
    const juce::Point<float> tip(centre.x + std::sin(angle) * inner, centre.y - std::cos(angle) * inner);
    g.setColour(kText);
    g.drawLine({centre.getPointOnCircumference(inner * 0.3f, angle), tip}, ring * 0.6f);
}

void LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int w, int h, float pos, float, float,
                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;
    const auto area = juce::Rectangle<float>(float(x), float(y), float(w), float(h));
    // The groove is measured across the slider: 50 pixels give a thickness of 11 and a thumb of
    // 26.4.
    const float thickness = (vertical ? area.getWidth() : area.getHeight()) * 0.22f;
    const auto track = vertical ? area.withSizeKeepingCentre(thickness, area.getHeight())
                                : area.withSizeKeepingCentre(area.getWidth(), thickness);
    g.setColour(kRaised);
    g.fillRoundedRectangle(track, thickness * 0.5f);
    // Here pos is a pixel coordinate, not a proportion. A vertical slider fills from pos down to
    // the bottom, a horizontal one from the left up to pos.
    const auto filled = vertical ? track.withTop(pos) : track.withRight(pos);
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.fillRoundedRectangle(filled, thickness * 0.5f);
    const float thumb = thickness * 2.4f;
    const auto centre = vertical ? juce::Point<float>(track.getCentreX(), pos) : juce::Point<float>(pos, track.getCentreY());
    g.setColour(kText);
    g.fillEllipse(juce::Rectangle<float>(thumb, thumb).withCentre(centre));
}

void LookAndFeel::drawComboBox(juce::Graphics& g, int w, int h, bool, int, int, int, int, juce::ComboBox& box)
{
    // The 2-pixel outline is centred on this edge, so without the inset its outer half would be
    // clipped.
    const auto area = juce::Rectangle<float>(0, 0, float(w), float(h)).reduced(1.0f);
    const float corner = area.getHeight() * 0.2f;
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(area, corner);
    g.setColour(box.hasKeyboardFocus(false) ? kAccent : kOutline);
    g.drawRoundedRectangle(area, corner, 2.0f);
    const float s = area.getHeight() * 0.22f;
    // With an area 50 high, s is 11 and the arrow is 22 by 11, its centre 22.5 from the right
    // edge.
    const auto arrow = juce::Rectangle<float>(s * 2, s).withCentre({area.getRight() - area.getHeight() * 0.45f, area.getCentreY()});
    juce::Path p;
    // Moving the bottom corner to the middle makes the triangle point down.
    p.addTriangle(arrow.getTopLeft(), arrow.getTopRight(), arrow.getBottomLeft().withX(arrow.getCentreX()));
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(p);
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox& box) { return Font(float(box.getHeight()) * 0.42f); }

juce::Font LookAndFeel::getPopupMenuFont() { return Font(34.0f); }

void LookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int w, int h, bool vertical,
                                int thumbStart, int thumbSize, bool over, bool down)
{
    const auto area = juce::Rectangle<float>(float(x), float(y), float(w), float(h));
    // The thumb's start and size apply along the scrolling direction only; the other axis keeps
    // the full width of the bar.
    const auto thumb = vertical ? area.withY(float(thumbStart)).withHeight(float(thumbSize))
                                : area.withX(float(thumbStart)).withWidth(float(thumbSize));
    g.setColour(kSurface);
    g.fillRoundedRectangle(area.reduced(3.0f), (vertical ? area.getWidth() : area.getHeight()) * 0.4f);
    g.setColour(down ? kAccent : (over ? kText : kMutedText));
    // The thumb is inset one pixel more than the track, so a rim of track stays visible: an
    // 18-pixel bar has a 12-pixel track and a 10-pixel thumb.
    g.fillRoundedRectangle(thumb.reduced(4.0f), (vertical ? area.getWidth() : area.getHeight()) * 0.35f);
}

LookAndFeel& Shared()
{
    // Built on the first call and kept until the program exits, so the returned reference can be
    // held.
    static LookAndFeel look;
    return look;
}
} // namespace wf::Theme
