// The one look of the app: a dark, high-contrast palette with one accent colour, type sizes made
// for fingers, and JUCE's look-and-feel set up to match (message thread).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wf
{
namespace Theme
{
// Design size of every screen; the window scales it to fit.
inline constexpr int kDesignWidth = 1920;
inline constexpr int kDesignHeight = 1080;
// Smallest touch target: 9 mm on a 6-inch phone in landscape is about 100 design pixels.
inline constexpr float kMinTouch = 100.0f;

inline const juce::Colour kBackground{0xff0d0f13};
inline const juce::Colour kSurface{0xff171a21};
inline const juce::Colour kRaised{0xff222731};
inline const juce::Colour kOutline{0xff313846};
inline const juce::Colour kText{0xffeef1f6};
inline const juce::Colour kMutedText{0xff8b95a7};
inline const juce::Colour kAccent{0xffff5a36};
// One colour per instrument group.
inline const juce::Colour kDrums{0xffff5a36};
inline const juce::Colour kBass{0xff3fa9ff};
inline const juce::Colour kSamples{0xff4fe08a};
inline const juce::Colour kLead{0xffc77dff};

// The app's font at a size in design pixels.
juce::Font Font(float size, bool bold = false);

// JUCE's widgets drawn in the app's look (sliders, combo boxes, scrollbars, pop-up menus).
class LookAndFeel final : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    void drawRotarySlider(juce::Graphics&, int x, int y, int w, int h, float pos, float start, float end,
                          juce::Slider&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int w, int h, float pos, float min, float max,
                          juce::Slider::SliderStyle, juce::Slider&) override;
    void drawComboBox(juce::Graphics&, int w, int h, bool down, int bx, int by, int bw, int bh,
                      juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int w, int h, bool vertical, int thumbStart,
                       int thumbSize, bool over, bool down) override;
    int getDefaultScrollbarWidth() override { return 18; }
};

// The shared look-and-feel; installed as JUCE's default by the window and the headless snapshot.
LookAndFeel& Shared();
} // namespace Theme
} // namespace wf
