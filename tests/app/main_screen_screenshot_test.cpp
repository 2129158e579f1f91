// The headless screenshot of the main screen from the real executable: at the design size and at a
// phone's 2400 × 1080, the panels, pads, step keys and readouts are where a musician looks for them,
// in the colours of their groups.
#include "app/main_screen_pictures.h"
#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace wf
{
namespace
{
juce::Image Screenshot(const std::string& sizeOption)
{
    const juce::File dir = juce::File::createTempFile("wf-main-shot");
    dir.createDirectory();
    const juce::File png = dir.getChildFile("main.png");
    const std::string command = std::string(WUBFORGE_TEST_EXECUTABLE) + " --data-dir '" +
                                dir.getFullPathName().toStdString() + "' --screenshot '" +
                                png.getFullPathName().toStdString() + "' --frames 150 " + sizeOption +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    juce::Image image = status == 0 ? juce::ImageFileFormat::loadFrom(png) : juce::Image();
    dir.deleteRecursively();
    return image;
}

int Distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}

// Bright pixels (text, icons) inside a design rectangle.
int BrightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getPerceivedBrightness() > 0.85f ? 1 : 0;
    return n;
}

struct ShotCase
{
    const char* name;
    const char* option;
    int width;
    int offsetX; // where the 1920 × 1080 design sits in the picture
};

class MainScreenScreenshot : public ::testing::TestWithParam<ShotCase>
{
};

TEST_P(MainScreenScreenshot, ShowsTheGrooveboxInItsGroupColours)
{
    const ShotCase c = GetParam();
    const juce::Image image = Screenshot(c.option);
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.getWidth(), c.width);
    ASSERT_EQ(image.getHeight(), 1080);
    const auto at = [&](int x, int y) { return image.getPixelAt(c.offsetX + x, y); };

    EXPECT_LT(Distance(at(960, 1076), Theme::kBackground), 20) << "background below the pads";
    EXPECT_LT(Distance(at(1000, 6), Theme::kSurface), 20) << "top bar";
    // The current drum pad glows in the drum colour; the other pads are dim in their own colours.
    const juce::Colour activeDrum = at(80, 960), otherDrum = at(192, 960), bass = at(555, 960),
                       lead = at(1027, 960), sample = at(1500, 960);
    EXPECT_LT(Distance(activeDrum, Theme::kDrums), 90) << activeDrum.toDisplayString(false);
    EXPECT_GT(activeDrum.getPerceivedBrightness(), otherDrum.getPerceivedBrightness() + 0.1f);
    EXPECT_GT(bass.getBlue(), bass.getRed() + 30) << bass.toDisplayString(false);
    EXPECT_GT(sample.getGreen(), sample.getRed() + 30) << sample.toDisplayString(false);
    EXPECT_GT(lead.getBlue(), lead.getGreen() + 20) << lead.toDisplayString(false);
    // Step keys: the first of each four is a shade brighter, the border in the drum colour.
    const juce::Colour firstKey = at(308, 248), secondKey = at(408, 248), border = at(265, 248);
    EXPECT_GT(firstKey.getPerceivedBrightness(), secondKey.getPerceivedBrightness());
    EXPECT_GT(border.getRed(), border.getBlue() + 60) << border.toDisplayString(false);
    // Tempo and step count are drawn large: many bright pixels in their readouts.
    EXPECT_GT(BrightPixels(image, {c.offsetX + 760, 20, 220, 80}), 1500) << "tempo readout";
    EXPECT_GT(BrightPixels(image, {c.offsetX + 1250, 20, 220, 80}), 1000) << "step count readout";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainScreenScreenshot,
                         ::testing::Values(ShotCase{"Design", "", 1920, 0},
                                           ShotCase{"Phone", "--screen-size 2400x1080", 2400, 240}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
