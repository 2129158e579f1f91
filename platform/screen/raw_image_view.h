// Raw image widget: shows pixels the app writes itself (waveforms, thumbnails); changes show
// after Apply (message thread).
#pragma once

#include "platform/screen/screen_object.h"

#include <cstdint>

namespace wf
{
class RawImageView : public ScreenObject
{
public:
    explicit RawImageView(std::string name = {}, std::string tag = {});

    // Starts a fresh picture of the given size, every pixel transparent (sizes below 1 become 1).
    void Create(int width, int height);
    int PixelWidth() const { return _pixels.getWidth(); }
    int PixelHeight() const { return _pixels.getHeight(); }
    // Pixel access; x, y outside the picture are ignored (reads answer transparent).
    void SetPixel(int x, int y, juce::Colour colour);
    juce::Colour Pixel(int x, int y) const;
    // Shows a whole picture at once.
    void SetImage(juce::Image image);
    const juce::Image& Image() const { return _pixels; }
    // Shows the pixels written since the last Apply.
    void Apply() { repaint(); }

    void paint(juce::Graphics& g) override;

private:
    juce::Image _pixels;
};
} // namespace wf
