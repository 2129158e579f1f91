/*
 * Writes small WAV files into a temporary folder and loads them through LoadRecordingClip, looking
 * at the returned clip or, on refusal, at the null result and the captured log line. The
 * platform's ClipLoader serves as the yardstick: both loaders must agree on a short file, and only
 * the recording loader may accept a longer one.
 */
#include "platform/audio/clip_loader.h"
#include "recording/recording_reader.h"
#include "recording/wav_format.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

class RecordingReaderTest : public ::testing::Test
{
  protected:
    fs::path Put(const std::string& name, const std::vector<float>& values, int channels, int rate)
    {
        const auto bytes = EncodeWav(values, channels, rate);
        test::WriteBytes(_folder / name, {bytes.begin(), bytes.end()});
        return _folder / name;
    }
    test::TempFolder _folder;
    test::CapturedLog _log;
};

TEST_F(RecordingReaderTest, ShortRecordingReadsAsThePlatformLoaderReadsIt)
{
    std::vector<float> values;
    // 4,410 frames at 44,100 Hz are 0.1 s, so loading at 48,000 Hz has to resample. The channels
    // differ, a sine and a constant, so swapped or mixed channels would show.
    for (int f = 0; f < 4410; ++f)
        values.insert(values.end(), {0.5f * std::sin(f * 0.01f), -0.25f});
    const auto file = Put("Audio Recording (1).wav", values, 2, 44100);
    const auto ours = LoadRecordingClip(file, "Audio Recording (1)", 48000.0, 2);
    const auto platforms = ClipLoader::LoadWav(file, "Audio Recording (1)", 48000.0, 2);
    ASSERT_TRUE(ours && platforms);
    EXPECT_EQ(ours->Name(), "Audio Recording (1)");
    EXPECT_EQ(ours->Frequency(), 48000);
    EXPECT_EQ(*ours->Samples(), *platforms->Samples());
}

TEST_F(RecordingReaderTest, RecordingsLongerThanABuiltInSoundStillPlay)
{
    const auto file = Put("Audio Recording (2).wav", std::vector<float>(48000 * 2 * 90, 0.25f), 2, 48000);
    EXPECT_EQ(ClipLoader::LoadWav(file, "x", 48000.0, 2), nullptr); // the sounds' one-minute limit
    const auto clip = LoadRecordingClip(file, "Audio Recording (2)", 48000.0, 2);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 48000 * 90);
    // 0.25 × 32767 = 8191.75 is stored as 8192, and reading divides by 32768, which gives 0.25
    // again.
    EXPECT_FLOAT_EQ((*clip->Samples())[12345], 8192.0f / 32768.0f);
}

TEST_F(RecordingReaderTest, RefusesWhatIsTooLongOrNotAWavAndSaysSo)
{
    // A header for 21 minutes over a file of that size that holds no disk blocks.
    const std::int64_t frames = 48000LL * 60 * 21;
    const auto header = WavHeader(2, 48000, static_cast<std::uint32_t>(frames * 4));
    const auto longFile = _folder / "Audio Recording (3).wav";
    test::WriteBytes(longFile, {header.begin(), header.end()});
    // The file must be as long as its header claims, or it could be refused for missing samples
    // instead of its 1,260 s.
    fs::resize_file(longFile, 44 + static_cast<std::uintmax_t>(frames) * 4);
    EXPECT_EQ(LoadRecordingClip(longFile, "Audio Recording (3)", 48000.0, 2), nullptr);
    EXPECT_EQ(_log.Count("longer than the 1200 s a sound may last"), 1);

    test::WriteBytes(_folder / "Audio Recording (4).wav", {'n', 'o', 'p', 'e'});
    EXPECT_EQ(LoadRecordingClip(_folder / "Audio Recording (4).wav", "x", 48000.0, 2), nullptr);
    EXPECT_EQ(_log.Count("not a WAV file"), 1);
}
} // namespace
} // namespace wf
