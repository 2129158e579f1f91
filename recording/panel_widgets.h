// Small builders shared by the record panel and the recordings list: texts, keys, the busy overlay,
// the time text and pictures for raw images (message thread).
#pragma once

#include "platform/png_image.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"

#include <string>

namespace wf
{
class ImageView;
class RawImageView;

namespace RecordingLook
{
// The record button's red while it records.
inline const juce::Colour kRecording{0xffe0304a};

TextView& Text(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y,
               float w, float h, float size, juce::Colour colour, juce::Justification justification);
ButtonView& Key(ScreenObject& parent, const std::string& name, const std::string& label, float x, float y,
                float w, float h, Picture picture = Picture::None);
// A dimmed cover with a "Saving..." text, hidden at first.
ImageView& BusyOverlay(ScreenObject& parent, const std::string& name);
} // namespace RecordingLook

// Minutes and whole seconds: "0:07", "12:30".
std::string MinutesSeconds(double seconds);
// "m:ss / m:ss", position over length.
std::string PositionText(double position, double length);
// Shows an RGBA picture in a raw image.
void ShowPicture(RawImageView& view, const RgbaImage& picture);
} // namespace wf
