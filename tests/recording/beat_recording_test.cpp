// Recording what the real main screen plays: four seconds of a beat tapped into the grid, recorded
// from the final mix, hold exactly what the offline device rendered in that time.
#include "model/group.h"
#include "recording/mix_recorder.h"
#include "recording/recordings_library.h"
#include "recording/wav_format.h"
#include "support/main_screen_harness.h"
#include "support/offline_audio.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
TEST(BeatRecording, FourSecondsOfABeatAreTheRenderedMixByteForByte)
{
    MainScreenHarness screen;
    MixRecorder recorder(screen.Mixer(), screen.DataFolder());
    RecordingsLibrary library(screen.DataFolder());
    ASSERT_TRUE(screen.StopTransport());
    for (int step : {0, 4, 8, 12})
        ASSERT_TRUE(screen.PressStep(Group::Drums, 0, step)); // kick
    for (int step : {4, 12})
        ASSERT_TRUE(screen.PressStep(Group::Drums, 1, step)); // snare
    for (int step = 0; step < 16; step += 2)
        ASSERT_TRUE(screen.PressStep(Group::Drums, 2, step)); // hi-hat
    ASSERT_TRUE(screen.Press("PlayButton"));
    screen.RunFrames(30);

    screen.ClearRendered();
    ASSERT_TRUE(recorder.StartAudioListenerRecording());
    screen.RunFrames(4 * MainScreenHarness::kFramesPerSecond);
    const auto result = recorder.StopAudioListenerRecording(library.NextFreeName());
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.name, "Audio Recording (1)");
    EXPECT_EQ(result.frames, 4 * 48000);
    EXPECT_GT(PeakLevel(screen.Rendered(), 2, 0, screen.RenderedFrames()), 0.1f) << "the beat did not sound";

    const auto bytes = test::ReadBytes(result.file);
    const auto expected = EncodeWav(screen.Rendered(), 2, 48000, recorder.outputVol());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
    EXPECT_EQ(library.Scan(), 1);
    EXPECT_DOUBLE_EQ(library.Items()[0].LengthSeconds(), 4.0);
    // Kept for a look with other tools (sox) when asked for.
    if (const char* dir = std::getenv("WUBFORGE_SNAPSHOT_DIR"))
        std::filesystem::copy_file(result.file, std::filesystem::path(dir) / result.file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}
} // namespace
} // namespace wf
