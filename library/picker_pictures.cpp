/*
 * Paints the two key pictures with measures taken as fractions of the requested size, so they keep
 * their proportions at any size. Each function starts from a cleared transparent image and paints
 * from back to front, later shapes covering earlier ones.
 */
#include "library/picker_pictures.h"

namespace wf
{
juce::Image VinylPicture(int size, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    const auto area = juce::Rectangle<float>(0, 0, static_cast<float>(size), static_cast<float>(size))
                          .reduced(size * 0.06f);
    g.setColour(juce::Colour(0xff101114));
    g.fillEllipse(area);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    // Gives four grooves, at 0.9, 0.78, 0.66 and 0.54 of the record's width; the loop ends before
    // 0.42, which keeps them clear of the label at 0.36.
    for (float ring = 0.9f; ring > 0.45f; ring -= 0.12f)
        g.drawEllipse(area.withSizeKeepingCentre(area.getWidth() * ring, area.getHeight() * ring),
                      size * 0.015f);
    g.setColour(colour);
    g.fillEllipse(area.withSizeKeepingCentre(area.getWidth() * 0.36f, area.getHeight() * 0.36f));
    g.setColour(juce::Colour(0xff101114));
    g.fillEllipse(area.withSizeKeepingCentre(area.getWidth() * 0.07f, area.getHeight() * 0.07f));
    return image;
}

juce::Image DicePicture(int size, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    const float s = static_cast<float>(size);
    const auto area = juce::Rectangle<float>(0, 0, s, s).reduced(s * 0.12f);
    g.setColour(colour);
    g.fillRoundedRectangle(area, s * 0.14f);
    g.setColour(juce::Colour(0xff101114));
    const float dot = s * 0.14f;
    // At size 100 the die spans 12 to 88, so lo is 32.52, hi 67.48 and mid 50. The same numbers
    // serve for x and y because the die is a centred square.
    const float lo = area.getX() + area.getWidth() * 0.27f, hi = area.getRight() - area.getWidth() * 0.27f;
    const float mid = area.getCentreX();
    const std::pair<float, float> dots[] = {{lo, lo}, {hi, lo}, {mid, mid}, {lo, hi}, {hi, hi}};
    for (const auto& [x, y] : dots)
        g.fillEllipse(x - dot / 2, y - dot / 2, dot, dot);
    return image;
}
} // namespace wf
