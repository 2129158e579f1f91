// The record button on the real main screen: a take starts and ends with it, the beat stops, the file
// lands in the data folder under the next free name, and the record panel and the list show it.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"
#include "recording/recording_services.h"
#include "recording/recordings_list.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace wf
{
namespace
{
TEST(RecordButton, ATakeEndsAsAFileTheBeatStopsAndThePanelShowsIt)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 0));
    ASSERT_TRUE(screen.Press(screen::kRecButton));
    EXPECT_TRUE(engine.Recording);
    screen.RunFrames(120); // two seconds of the beat
    ASSERT_TRUE(screen.Press(screen::kRecButton));
    EXPECT_FALSE(engine.Recording);
    EXPECT_FALSE(screen.Driver().IsPlaying()) << "the take is over: the beat stops";
    screen.RunFrames(30);
    EXPECT_TRUE(screen.Find(screen::kRecordPanel).Shown()) << "the panel shows what was recorded";

    const std::filesystem::path file = screen.DataFolder() / "Audio Recording (1).wav";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto bytes = std::filesystem::file_size(file);
    // 44 header bytes and two seconds (give or take a frame's block) of 48 kHz 16-bit stereo.
    EXPECT_NEAR(static_cast<double>(bytes - 44) / (48000.0 * 4.0), 2.0, 0.05);
    EXPECT_EQ(screen.Recording().library.HOWMANY_AUDiO_FiLES_ARE_THERE(), 1);

    // A second take gets the next name; the list opens from the options panel and stops the beat.
    ASSERT_TRUE(screen.Press(screen::kPlayButton));
    ASSERT_TRUE(screen.Press(screen::kRecButton));
    screen.RunFrames(30);
    ASSERT_TRUE(screen.Press(screen::kRecButton));
    screen.RunFrames(5);
    EXPECT_TRUE(std::filesystem::exists(screen.DataFolder() / "Audio Recording (2).wav"));
    engine.RECORD_PANEL_OFF();
    ASSERT_TRUE(screen.Press(screen::kPlayButton));
    engine.RECORD_PANEL2_ON();
    screen.RunFrames(30);
    EXPECT_TRUE(screen.Find(screen::kRecordPanelContent).Shown());
    EXPECT_FALSE(screen.Driver().IsPlaying());
    ASSERT_NE(engine.RecordingsListOf(), nullptr);
    screen.RunFrames(5);
    EXPECT_EQ(engine.RecordingsListOf()->Items().size(), 2u);
}
} // namespace
} // namespace wf
