// The headless screenshot: the real executable renders the main screen, and known points of the
// picture have the colours of the app's look.
#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace wf
{
namespace
{
// Compares red, green and blue separately and ignores alpha. With the default tolerance, 100
// against 112 passes and 100 against 113 does not.
bool Near(juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

TEST(Screenshot, MainScreenShowsItsWidgetsInTheAppColours)
{
    // createTempFile only picks an unused name, so the directory has to be created before the
    // program is given it.
    const juce::File dir = juce::File::createTempFile("wf-shot");
    dir.createDirectory();
    const juce::File png = dir.getChildFile("main.png");
    // The single quotes keep a path with spaces in one piece for the shell.
    const std::string command = std::string(WUBFORGE_TEST_EXECUTABLE) + " --data-dir '" +
                                dir.getFullPathName().toStdString() + "' --screenshot '" +
                                png.getFullPathName().toStdString() + "' --frames 150 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const juce::Image image = juce::ImageFileFormat::loadFrom(png);
    // An unreadable picture ends the test here, before its size and pixels are looked at.
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), Theme::kDesignWidth);
    EXPECT_EQ(image.getHeight(), Theme::kDesignHeight);

    struct Point
    {
        const char* what;
        int x, y;
        juce::Colour expected;
    };
    const Point points[] = {
        {"background below the panels", 960, 1070, Theme::kBackground},
        {"top bar", 1000, 10, Theme::kSurface},
        {"first drum pad face", 1250, 240, Theme::kDrums.darker(0.6f)},
        {"first bass pad face", 1250, 400, Theme::kBass.darker(0.6f)},
        {"first step, switched on", 108, 420, Theme::kDrums.darker(0.2f)},
        {"tempo fader's filled track", 400, 870, Theme::kAccent},
    };
    // EXPECT lets the loop go on after a wrong point, so one run reports each point that is off,
    // with both colours.
    for (const auto& p : points)
        EXPECT_TRUE(Near(image.getPixelAt(p.x, p.y), p.expected))
            << p.what << ": " << image.getPixelAt(p.x, p.y).toDisplayString(false) << " instead of "
            << p.expected.toDisplayString(false);
    // A failed ASSERT returns before this line, so the folder then stays on disk.
    dir.deleteRecursively();
}
} // namespace
} // namespace wf
