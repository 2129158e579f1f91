// A pattern longer than a page loops as it should: every pass of a 30-step set plays its hits, at
// their steps, while the step count is changed on the way there as a musician does with the + key.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
TEST(LongPatternLoop, EveryPassOfAThirtyStepSetPlaysItsHits)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    Sequencer& hat = screen.Voice(2);
    hat.SetAudioClip(ClickClip());
    for (int step = 0; step < 16; ++step)
        ASSERT_TRUE(screen.PressStep(Group::Drums, 2, step));
    // Up to 30 steps one press at a time, a few frames apart.
    for (int count = 18; count <= 30; count += 2)
    {
        ASSERT_TRUE(screen.Press("StepUpButton"));
        screen.RunFrames(7);
    }
    screen.RunFrames(60);
    screen.ClearRendered();
    screen.RunFrames(4 * 225); // four passes of 30 steps at 120 bpm (3.75 s each)
    const std::vector<std::int64_t> onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels, 0.02f, 200);
    EXPECT_GE(onsets.size(), 4u * 16u - 2u) << "sixteen hits in every pass";
    int gaps = 0;
    for (std::size_t i = 1; i < onsets.size(); ++i)
    {
        const std::int64_t d = onsets[i] - onsets[i - 1];
        if (d == 6000)
            continue;
        EXPECT_EQ(d, 15 * 6000) << "only the silent steps 16-29 separate two passes";
        ++gaps;
    }
    EXPECT_GE(gaps, 3);
}
} // namespace
} // namespace wf
