// The visualizers on the real main screen: a kick pattern moves the bass bars and the meter while the
// transport plays, and everything rests once it is stopped; the bars sit where nothing else is and
// stay beneath the panels that open over them.
#include "core/screen_contract.h"
#include "platform/screen/button_view.h"
#include "support/main_screen_harness.h"
#include "visual/rhythm_bars.h"
#include "visual/visualizer_freq.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Ties the two visualizer components of one harness's screen together, so a test can read bar
// heights straight from the bar objects' vertical scale. It holds references only, so the harness
// has to outlive it.
struct Visualizers
{
    explicit Visualizers(MainScreenHarness& screen)
        : bars(*screen.Find(screen::kRhythmBars).GetComponent<RhythmBars>()),
          meter(*screen.Find(screen::kVisualizerFreq).GetComponent<VisualizerFreq>())
    {
    }
    // The range is half open: Highest(0, 16) reads bars 0 to 15. The search starts at 0, so an
    // empty range gives 0.
    float Highest(int from, int to) const
    {
        float highest = 0.0f;
        for (int i = from; i < to; ++i)
            highest = std::max(highest, bars.soundBars[static_cast<std::size_t>(i)]->ScaleY());
        return highest;
    }
    float HighestBand() const
    {
        float highest = 0.0f;
        for (ScreenObject* bar : meter.rects)
            highest = std::max(highest, bar->ScaleY());
        return highest;
    }
    RhythmBars& bars;
    VisualizerFreq& meter;
};

TEST(VisualizersOnTheMainScreen, MoveWithTheKickWhilePlayingAndRestOnceStopped)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.StopTransport());
    for (int step : {0, 4, 8, 12})
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, step));
    Visualizers v(screen);
    // The halves used below, 0 to 15 and 16 to 31, are fixed numbers, so the test ends here if the
    // bar count differs.
    ASSERT_EQ(v.bars.numberOfBars, 32);
    ASSERT_EQ(v.meter.rects.size(), 16u);
    screen.RunFrames(60);
    EXPECT_EQ(v.Highest(0, 32), RhythmBars::kRestScale) << "stopped before the first play";

    ASSERT_TRUE(screen.Press(screen::kPlayButton));
    float bass = 0, treble = 0, band = 0;
    // The bars rise and fall between hits, so peaks are gathered after each frame; a single look
    // at the end could land in a quiet moment.
    for (int frame = 0; frame < 120; ++frame)
    {
        screen.RunFrames(1);
        bass = std::max(bass, v.Highest(0, 16));
        treble = std::max(treble, v.Highest(16, 32));
        band = std::max(band, v.HighestBand());
    }
    EXPECT_GT(bass, 0.5f) << "the kick's thump moves the bass half";
    // Compares the two peaks, which may come from different frames: a bass peak of 0.8 passes only
    // with a treble peak below 0.4.
    EXPECT_GT(bass, 2 * treble) << "far more than the treble half";
    EXPECT_GT(band, 1.0f) << "the meter moves";

    ASSERT_TRUE(screen.Press(screen::kStopButton));
    screen.RunFrames(90); // the last hit rings out
    // Each bar is compared by itself, since the highest alone would not show one that stopped
    // below its rest scale.
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(v.bars.soundBars[static_cast<std::size_t>(i)]->ScaleY(), RhythmBars::kRestScale) << i;
    EXPECT_FLOAT_EQ(v.HighestBand(), 1.0f);
}

// Where an object stands on the screen, grown about its middle to `growth` times its height.
juce::Rectangle<int> Reach(ScreenObject& object, ScreenObject& screen, float growth = 1.0f)
{
    const auto bounds = object.getBounds().toFloat();
    // Growth is split evenly above and below: a bar 10 high with growth 3 gains 10 on each side,
    // and its width stays.
    const auto grown = bounds.withSizeKeepingCentre(bounds.getWidth(), bounds.getHeight() * growth);
    // The bounds are relative to the parent, so the conversion starts there. Rounding outward
    // keeps a partly covered pixel inside the reach.
    return screen.getLocalArea(object.getParentComponent(), grown.getSmallestIntegerContainer());
}

// The tallest reach is worked out from each visualizer's own height limit, so nothing has to play.
TEST(VisualizersOnTheMainScreen, BarsAtTheirTallestCoverNoControlAndTakeNoTouch)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    ScreenObject& root = screen.Screen();
    Visualizers v(screen);
    std::vector<std::pair<ScreenObject*, float>> bars;
    for (ScreenObject* bar : v.bars.soundBars)
        bars.emplace_back(bar, v.bars.MAX_BAR_HEiGHT);
    for (ScreenObject* bar : v.meter.rects)
        bars.emplace_back(bar, v.meter.maxHeight);
    // 32 bars and 16 meter bands; an empty list would let the loop below pass without checking
    // anything.
    ASSERT_EQ(bars.size(), 48u);
    const auto buttons = root.FindAllOf<ButtonView>();
    for (const auto& [bar, growth] : bars)
    {
        const juce::Rectangle<int> reach = Reach(*bar, root, growth);
        EXPECT_TRUE(Reach(screen.Find("PadPanel"), root).contains(reach))
            << bar->Name() << " leaves the pad panel";
        for (ButtonView* button : buttons)
            if (button->ShownInHierarchy())
            {
                EXPECT_FALSE(reach.intersects(Reach(*button, root)))
                    << bar->Name() << " over " << button->Name();
            }
        // Both start true, so the check below passes only if the call has cleared the first.
        bool takesClicks = true, childrenTake = true;
        bar->getInterceptsMouseClicks(takesClicks, childrenTake);
        EXPECT_FALSE(takesClicks) << bar->Name();
    }
}

TEST(VisualizersOnTheMainScreen, PanelsThatOpenOverThemStayOnTop)
{
    MainScreenHarness screen;
    ScreenObject& root = screen.Screen();
    const int visualizers = screen.Find(screen::kVisualizers).SiblingIndex();
    for (std::string_view panel : {screen::kDrumPicker, screen::kBassPicker, screen::kRecordPanel,
                                   screen::kEffectsPanel, screen::kOptionsPanel})
    {
        ScreenObject& object = screen.Find(panel);
        // Sibling indices compare only among children of one parent, so the parent is checked
        // first.
        ASSERT_EQ(object.Parent(), &root) << panel;
        EXPECT_GT(object.SiblingIndex(), visualizers) << panel << " is drawn over the bars";
    }
}
} // namespace
} // namespace wf
