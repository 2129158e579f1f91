// Small builders the app's screens are made of: plain panels, overlays that block what lies beneath,
// labels and keys in the app's look (message thread only).
#pragma once

#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/pictures.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"

#include <string>
#include <string_view>

namespace wf
{
// Screen objects keep their own copies of names; the contract's names are views.
inline std::string Name(std::string_view name) { return std::string(name); }

// A coloured rectangle (rounded by `corner`) that lets touches through.
ImageView& Panel(ScreenObject& parent, const std::string& name, juce::Colour colour, float x, float y, float w,
                 float h, float corner = 0);
// A panel over the screen that blocks the screen beneath it while shown.
ImageView& Overlay(ScreenObject& parent, const std::string& name, float x, float y, float w, float h);
TextView& Label(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y, float w,
                float h, float size, juce::Colour colour = Theme::kText, bool bold = false,
                juce::Justification justification = juce::Justification::centred);
ButtonView& Key(ScreenObject& parent, const std::string& name, float x, float y, float w, float h,
                Picture picture = Picture::None, const std::string& label = {});
} // namespace wf
