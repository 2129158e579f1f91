/*
 * Runs RecordingsLibrary on a temporary folder filled with real, damaged and wrongly named files,
 * and checks that its list, its free numbers and its thumbnails follow what lies on disk. Scan
 * builds the list, Add and Delete then change single items, and the tests compare the numbers left
 * in it. The last tests need no folder: they follow a clip through ComputeWaveform, which reduces
 * it to points, and DrawWaveform, which turns those points into the bars of the picture.
 */
#include "recording/recording_names.h"
#include "recording/recordings_library.h"
#include "recording/wav_format.h"
#include "recording/waveform_picture.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

class RecordingsLibraryTest : public ::testing::Test
{
  protected:
    // A real recording of `frames` stereo frames.
    void PutRecording(const std::string& fileName, int frames = 4800)
    {
        const auto bytes =
            EncodeWav(std::vector<float>(static_cast<std::size_t>(frames) * 2, 0.25f), 2, 48000);
        test::WriteBytes(_folder / fileName, {bytes.begin(), bytes.end()});
    }
    // The listed numbers in the library's own order, so a comparison checks sorting and duplicates
    // as well as membership.
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const auto& item : _library.Items())
            numbers.push_back(item.number);
        return numbers;
    }

    test::TempFolder _folder;
    test::CapturedLog _log;
    // Must stay below _folder: members are initialised in the order of their declaration, and the
    // library takes its path from the folder.
    RecordingsLibrary _library{_folder.Path()};
};

TEST_F(RecordingsLibraryTest, ScanListsEveryRecordingOnceAndPassesOverEverythingElse)
{
    // Every file here holds valid audio, so the name alone decides. Only 5, 1 and 2 qualify; a
    // leading zero, a letter, a minus sign, an upper-case extension, a further suffix or a missing
    // extension each rule a name out.
    for (const char* name :
         {"Audio Recording (5).wav", "Audio Recording (1).wav", "str.wav", "Export Clip.wav",
          "Export Clip (2).wav", "Audio Recording (2).wav", "Audio Recording (07).wav",
          "Audio Recording (x).wav", "Audio Recording (-3).wav", "Audio Recording (6).WAV",
          "Audio Recording (8).wav.tmp", "Audio Recording (12)"})
        PutRecording(name);
    // A damaged recording and one whose header claims far more than the file holds.
    test::WriteBytes(_folder / "Audio Recording (3).wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    auto huge = EncodeWav(std::vector<float>(20, 0.1f), 2, 48000);
    // Bytes 40 to 43 hold the data size. They now claim 4,294,967,295 bytes, while the 20 values
    // take up only 40.
    huge[40] = huge[41] = huge[42] = huge[43] = 0xff;
    test::WriteBytes(_folder / "Audio Recording (4).wav", {huge.begin(), huge.end()});
    // A folder with a fitting name must not be listed as a recording.
    fs::create_directory(_folder / "Audio Recording (9).wav");

    EXPECT_EQ(_library.Scan(), 3);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(_log.Count("Audio Recording (3).wav\" is left out"), 1);
    EXPECT_EQ(_log.Count("Audio Recording (4).wav\" is left out"), 1);
    const auto* item = _library.Find(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "Audio Recording (2)");
    EXPECT_EQ(item->FileName(), "Audio Recording (2).wav");
    EXPECT_EQ(item->frames, 4800);
    EXPECT_DOUBLE_EQ(item->LengthSeconds(), 0.1);
    // This count goes by extension, not by content or number: nine files from the loop end in
    // lower-case .wav, and the damaged and the overstated one make eleven. The folder and the .WAV
    // file are not in it.
    EXPECT_EQ(_library.HOWMANY_AUDiO_FiLES_ARE_THERE(), 11);

    // A second scan gives the same list, not a doubled one.
    EXPECT_EQ(_library.Scan(), 3);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 5}));
}

TEST_F(RecordingsLibraryTest, NextFreeNumberReusesTheFirstGap)
{
    const struct
    {
        std::vector<int> present;
        int next;
    } cases[] = {{{}, 1}, {{1}, 2}, {{1, 3}, 2}, {{2, 3}, 1}, {{1, 2, 3}, 4}};
    for (const auto& c : cases)
    {
        test::TempFolder folder;
        // One zero byte is no WAV file and Scan is not called here, so a number counts as taken as
        // soon as a file bears it, readable or not. With 1 and 3 present the answer is 2.
        for (int k : c.present)
            test::WriteBytes(folder / (NumberedName(kRecordingBaseName, k) + ".wav"), {0});
        const RecordingsLibrary library(folder.Path());
        EXPECT_EQ(library.NextFreeNumber(), c.next) << testing::PrintToString(c.present);
        EXPECT_EQ(library.NextFreeName(), NumberedName(kRecordingBaseName, c.next));
    }
}

TEST_F(RecordingsLibraryTest, ExportNamesStartWithoutANumber)
{
    // Exports begin with the bare name and count from 1 only once that is taken, unlike
    // recordings, whose first name already carries a 1.
    EXPECT_EQ(FreeName(_folder.Path(), kExportBaseName), "Export Clip");
    test::WriteBytes(_folder / "Export Clip.wav", {0});
    EXPECT_EQ(FreeName(_folder.Path(), kExportBaseName), "Export Clip (1)");
    test::WriteBytes(_folder / "Export Clip (1).wav", {0});
    EXPECT_EQ(FreeName(_folder.Path(), kExportBaseName), "Export Clip (2)");
}

TEST_F(RecordingsLibraryTest, NewRecordingJoinsOnceAndAnExportDoesNot)
{
    _library.Scan();
    const auto before = _library.Revision();
    PutRecording("Audio Recording (3).wav", 4800);
    ASSERT_NE(_library.Add(_folder / "Audio Recording (3).wav"), nullptr);
    PutRecording("Audio Recording (3).wav", 2400); // trimmed in place
    // Adding a number that is already listed refreshes its item: the length drops from 4,800 to
    // 2,400 frames and the list keeps a single 3.
    const auto* item = _library.Add(_folder / "Audio Recording (3).wav");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->frames, 2400);
    EXPECT_EQ(Numbers(), (std::vector<int>{3}));
    EXPECT_GT(_library.Revision(), before);
    PutRecording("Export Clip (3).wav");
    // The export is a sound WAV file, so it is its name that keeps it out of the list.
    EXPECT_EQ(_library.Add(_folder / "Export Clip (3).wav"), nullptr);
    EXPECT_EQ(_library.Add(_folder / "Audio Recording (4).wav"), nullptr); // not there
    EXPECT_EQ(Numbers(), (std::vector<int>{3}));
}

TEST_F(RecordingsLibraryTest, DeleteRemovesFileThumbnailAndItemEvenWhenTheFileIsGone)
{
    PutRecording("Audio Recording (1).wav");
    PutRecording("Audio Recording (2).wav");
    _library.Scan();
    ASSERT_TRUE(_library.SaveThumbnail(1, RgbaImage(4, 4, Waveform::kLine)));
    EXPECT_TRUE(_library.Delete(1));
    EXPECT_FALSE(fs::exists(_folder / "Audio Recording (1).wav"));
    // The thumbnail lies beside the recording under the same name without an extension, and has to
    // go with it.
    EXPECT_FALSE(fs::exists(_folder / "Audio Recording (1)"));
    // The file vanishes behind the library's back. Delete still succeeds because the item is
    // listed; the repeated call fails because by then the item is gone too.
    fs::remove(_folder / "Audio Recording (2).wav");
    EXPECT_TRUE(_library.Delete(2));
    EXPECT_TRUE(_library.Items().empty());
    EXPECT_FALSE(_library.Delete(2));
    EXPECT_EQ(_library.NextFreeNumber(), 1);
}

TEST_F(RecordingsLibraryTest, ThumbnailIsTheRecordingsWaveformAsPng)
{
    const auto clip = test::SineClip(100.0, 48000 * 2, 2, 48000, 0.5f);
    const auto picture = DrawWaveform(ComputeWaveform(*clip));
    // 96,000 stereo frames are 192,000 values; at 800 values a point that makes 240 points, one
    // column each.
    EXPECT_EQ(picture.Width(), 2 * 48000 * 2 / 800);
    EXPECT_EQ(picture.Height(), Waveform::kHeight);
    ASSERT_TRUE(_library.SaveThumbnail(7, picture));
    EXPECT_TRUE(fs::exists(_folder / "Audio Recording (7)"));
    const auto loaded = _library.LoadThumbnail(7);
    ASSERT_TRUE(loaded.has_value());
    // PNG is lossless, so the picture must come back pixel for pixel.
    EXPECT_EQ(*loaded, picture);
    EXPECT_FALSE(_library.LoadThumbnail(8).has_value());
}

TEST(WaveformPicture, PointsFollowTheClipsLengthAndLoudness)
{
    // 60 s of 48 kHz stereo: 5,760,000 values in 7,200 points of 800 values.
    const auto minute = AudioClip::Create("m", 48000 * 60, 2, 48000);
    const auto points = ComputeWaveform(*minute);
    EXPECT_EQ(points.points.size(), 7200u);
    EXPECT_EQ(points.resolution, 800);
    // Longer clips share 10,000 points.
    const auto long_ = AudioClip::Create("l", 48000 * 200, 1, 48000);
    EXPECT_EQ(ComputeWaveform(*long_).points.size(), 10000u);
    EXPECT_EQ(ComputeWaveform(*long_).resolution, 960);

    // A loud second half draws taller bars than a quiet first half; negative values count by magnitude.
    std::vector<float> values(48000, -0.05f);
    // 48,000 values make 60 columns, and the loud half starts at column 30. Columns 10 and 50
    // therefore lie well inside the quiet and the loud half.
    std::fill(values.begin() + 24000, values.end(), -0.3f);
    const auto clip = AudioClip::FromValues("x", values, 1, 48000);
    const auto picture = DrawWaveform(ComputeWaveform(*clip));
    ASSERT_EQ(picture.Width(), 60);
    auto barHeight = [&](int x)
    {
        int h = 0;
        for (int y = 0; y < picture.Height(); ++y)
            h += picture.GetPixel(x, y) == Waveform::kLine ? 1 : 0;
        return h;
    };
    // The two directions share the middle row, hence one less than twice 12.
    EXPECT_EQ(barHeight(10), 2 * 12 - 1); // 0.05 × 250 = 12 rows each way
    EXPECT_EQ(barHeight(50), 100);        // 0.3 × 250 = 75: the bar fills the column and is cut at its ends
    EXPECT_EQ(picture.GetPixel(10, 0), Waveform::kBackground);
}
} // namespace
} // namespace wf
