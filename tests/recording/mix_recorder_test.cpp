/*
 * Checks the recorder that taps the mixer's output and streams it to a WAV file, along with its
 * level meter, export, crop and load, and the queue between audio and disk. Most tests start a
 * capture, feed it by rendering the offline device or by calling OnMix directly, stop it under a
 * name and compare the file's bytes with those EncodeWav makes from the same values in one pass.
 * Rendered audio passes through a bounded queue to a writer thread, so tests that render much wait
 * for the queue to empty between pieces. The last fixture repeats this on a disk too small for the
 * recording.
 */
#include "platform/audio/audio_source.h"
#include "recording/capture_fifo.h"
#include "recording/mix_recorder.h"
#include "recording/wav_format.h"
#include "small_disk.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

// Gives the bytes the element type EncodeWav returns, so that the two can be compared with ==.
std::vector<std::uint8_t> RecordedFileBytes(const fs::path& file)
{
    const auto raw = test::ReadBytes(file);
    return {raw.begin(), raw.end()};
}

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& file)
{
    std::vector<std::int16_t> values;
    // Skips the header and joins two bytes, low one first. The cast turns 0x8000 and above into
    // negative samples; an odd byte at the end is ignored.
    for (std::size_t i = kWavHeaderSize; i + 1 < file.size(); i += 2)
        values.push_back(static_cast<std::int16_t>(file[i] | (file[i + 1] << 8)));
    return values;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened before its shift: as a promoted int, a value of 128 or more moved up
    // 24 places would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// A mixer, its offline device and a recorder writing into a fresh folder; the test thread renders.
class MixRecorderTest : public ::testing::Test
{
  protected:
    explicit MixRecorderTest(int channels = 2) : _audio(48000.0, channels, 256) {}

    // Renders seconds of the mix in pieces, letting the writer thread catch up after each, and keeps
    // what was rendered.
    void Render(double seconds)
    {
        const auto total = static_cast<std::int64_t>(seconds * 48000.0);
        for (std::int64_t done = 0; done < total;)
        {
            // At most half a second goes out at a time. Offline rendering runs faster than real
            // time, and a longer piece could fill the recorder's queue before the disk catches up.
            const std::int64_t n = std::min<std::int64_t>(24000, total - done);
            const auto block = _audio.Render(n);
            _rendered.insert(_rendered.end(), block.begin(), block.end());
            done += n;
            WaitForWriter();
        }
    }
    void WaitForWriter()
    {
        // Gives up after about two seconds of sleeping (20000 times 100 microseconds), so a stuck
        // writer makes a test fail instead of hanging it.
        for (int i = 0; i < 20000 && _recorder.QueuedFrames() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    test::TempFolder _folder;
    test::CapturedLog _log;
    test::OfflineAudio _audio;
    // Declared after the folder and the audio it is built from, so it is destroyed before them and
    // can still finish a file on the way out.
    MixRecorder _recorder{_audio.mixer, _folder.Path()};
    std::vector<float> _rendered;
};

TEST_F(MixRecorderTest, StopRightAfterStartWritesAnEmptyStereoRecording)
{
    // The fixture's recorder is the one the static accessor hands out while it lives.
    EXPECT_EQ(MixRecorder::Instance(), &_recorder);
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    const auto result = _recorder.StopAudioListenerRecording("Audio Recording (1)");
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.file, _folder / "Audio Recording (1).wav");
    EXPECT_EQ(result.frames, 0);
    // No frame arrived between start and stop, so the file is a header with no samples after it.
    EXPECT_EQ(RecordedFileBytes(result.file), EncodeWav({}, 2, 48000));
    EXPECT_FALSE(_recorder.audioListenerActive());
    // Nothing else is left in the folder: no export of an earlier clip, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(MixRecorderTest, StreamedRecordingHasTheOnePassWritersBytes)
{
    AudioSource source(_audio.mixer);
    source.SetClip(test::SineClip(440.0, 48000 * 3, 2, 48000, 0.9f));
    source.SetLoop(true);
    source.Play();
    Render(0.5); // before the recording: not in the file
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    // Cleared after the start, so that index 0 is the first recorded frame and the half second
    // before it drops out of the comparison.
    _rendered.clear();
    Render(12.0);
    EXPECT_NEAR(_recorder.ElapsedSeconds(), 12.0, 1e-9);
    const auto result = _recorder.StopAudioListenerRecording("Audio Recording (1)");
    Render(0.5); // after it: not in the file either
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.missedFrames, 0);
    EXPECT_EQ(result.frames, 12 * 48000);
    // 12 s of 48000 stereo frames are 1152000 values. The half second rendered after the stop lies
    // behind them and is left off.
    const std::vector<float> recorded(_rendered.begin(), _rendered.begin() + 12 * 48000 * 2);
    // 0.8 is the volume a recorder starts with, applied on the way to the file. The vectors are
    // compared inside EXPECT_TRUE so that a failure does not print over two million bytes.
    EXPECT_TRUE(RecordedFileBytes(result.file) == EncodeWav(recorded, 2, 48000, 0.8f))
        << "the streamed file differs";
}

TEST_F(MixRecorderTest, ValuesBeyondFullScaleAreClampedAndFramesStayWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Left and right differ in every frame, so a value left out would swap the channels after it.
    const std::vector<float> block = {0.5f, -0.25f, 2.0f, -0.25f, nan, 0.75f, -3.0f, 0.125f, 0.5f, -0.5f};
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    // Feeds the tap by hand, without the device: 5 frames of 2 channels.
    _recorder.OnMix(block.data(), 5, 2, 0);
    const auto result = _recorder.StopAudioListenerRecording("Audio Recording (1)");
    const auto bytes = RecordedFileBytes(result.file);
    ASSERT_EQ(bytes.size(), 44u + 5 * 4);
    // The 5 frames of 4 bytes make 20 bytes of data at offset 40. The size at offset 4 leaves out
    // the first 8 bytes of the 64 byte file, hence 56.
    EXPECT_EQ(Le32(bytes, 40), 20u);
    EXPECT_EQ(Le32(bytes, 4), 56u);
    // Each value is multiplied by 0.8 and by 32767, then rounded: 0.5 gives 13106.8 and so 13107.
    // 2.0 and -3.0 stop at the limits of 16 bits, and NaN becomes 0 instead of being dropped.
    const std::vector<std::int16_t> expected = {13107, -6553,  32767, -6553, 0,
                                                19660, -32768, 3277,  13107, -13107};
    EXPECT_EQ(Samples(bytes), expected);
}

TEST_F(MixRecorderTest, OutputVolumeTakesOnlyGainsFromZeroToOne)
{
    // Values out of range and NaN are refused, which leaves the starting volume of 0.8; both ends
    // of the range are allowed.
    const struct
    {
        float gain;
        float expected;
    } cases[] = {{1.5f, 0.8f},
                 {-0.1f, 0.8f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.8f},
                 {1.0f, 1.0f},
                 {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // A new recorder for each row, so that a refused gain shows the starting volume and not
        // what the row before had set.
        MixRecorder recorder(_audio.mixer, _folder.Path());
        recorder.OutputVolume(c.gain);
        EXPECT_EQ(recorder.outputVol(), c.expected) << c.gain;
    }
    _recorder.OutputVolume(0.0f);
    const std::vector<float> loud(512, 0.9f);
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    _recorder.OnMix(loud.data(), 256, 2, 0);
    const auto samples =
        Samples(RecordedFileBytes(_recorder.StopAudioListenerRecording("Audio Recording (1)").file));
    // Muting does not shorten the recording: all 256 frames are written, as 512 zeros.
    EXPECT_EQ(samples, std::vector<std::int16_t>(512, 0));
}

TEST_F(MixRecorderTest, RefusesASecondStartAndAStopWithoutCapture)
{
    // A stop with no capture running reports a failure and logs it, and the start that follows
    // must still work.
    EXPECT_FALSE(_recorder.StopAudioListenerRecording("Audio Recording (1)").saved);
    EXPECT_EQ(_log.Count("has not started"), 1);
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    EXPECT_FALSE(_recorder.StartAudioListenerRecording());
    EXPECT_EQ(_log.Count("Cannot record multiple things at once, stop current recording to try again"), 1);
    // A bad name leaves the capture running.
    for (const char* bad : {"", "../Audio Recording (1)", "a/b"})
    {
        // The empty name and both names with a path separator are refused before the capture is
        // touched, so the user can try again with another name.
        EXPECT_FALSE(_recorder.StopAudioListenerRecording(bad).saved) << bad;
        EXPECT_TRUE(_recorder.audioListenerActive()) << bad;
    }
    // One of the three bad names is empty, and only that one gives this message.
    EXPECT_EQ(_log.Count("StopAudioRecording requires fileName length greater than 0"), 1);
    EXPECT_TRUE(_recorder.StopAudioListenerRecording("Audio Recording (1)").saved);
    // The refused name with ".." in it must not have written a file one folder up.
    EXPECT_FALSE(fs::exists(_folder.Path().parent_path() / "Audio Recording (1).wav"));
}

TEST_F(MixRecorderTest, ATakenNameGetsTheNextFreeRecordingNameAndTheOldFileStays)
{
    // Stands in the way of the name asked for at the stop; its three bytes are enough to show
    // whether it was overwritten.
    test::WriteBytes(_folder / "Audio Recording (1).wav", {'o', 'l', 'd'});
    const std::vector<float> block(512, 0.5f);
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    _recorder.OnMix(block.data(), 256, 2, 0);
    const auto result = _recorder.StopAudioListenerRecording("Audio Recording (1)");
    ASSERT_TRUE(result.saved);
    // The caller has to take the name from the result, since it can differ from the one passed in.
    EXPECT_EQ(result.name, "Audio Recording (2)");
    EXPECT_EQ(test::ReadBytes(_folder / "Audio Recording (1).wav"),
              (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(RecordedFileBytes(result.file).size(), 44u + 256 * 4);
}

TEST_F(MixRecorderTest, AFolderThatCanNotBeWrittenIsReportedAtStart)
{
    // The recorder does not create its folder. The failure shows at the start, before the user has
    // played anything that could be lost.
    MixRecorder recorder(_audio.mixer, _folder / "missing");
    EXPECT_FALSE(recorder.StartAudioListenerRecording());
    EXPECT_FALSE(recorder.audioListenerActive());
    EXPECT_NE(recorder.Problem().find("the folder does not exist"), std::string::npos) << recorder.Problem();
}

TEST_F(MixRecorderTest, LevelMeterSeesTheLatestBlockWholeRecordingOrNot)
{
    AudioSource source(_audio.mixer);
    source.SetClip(test::RampClip(2000));
    source.Play();
    _audio.Render(512); // two blocks of 256: the latest holds frames 256..511
    std::vector<float> levels(MixLevels::kValues);
    int channels = 0;
    // Read returns the number of values, not frames: 256 frames of 2 channels are 512.
    ASSERT_EQ(_recorder.audioLevels.Read(levels, &channels), 512);
    EXPECT_EQ(channels, 2);
    // Frame 256 of the ramp holds 257, and the last value is frame 511 with 512. The meter
    // therefore gets the mix before volume and clamping, and no recording has to run.
    EXPECT_EQ(levels[0], 257.0f);
    EXPECT_EQ(levels[511], 512.0f);
    EXPECT_EQ(_recorder.audioLevels.Blocks(), 2u);
}

TEST_F(MixRecorderTest, ExportWritesTheClipsOwnFormatAndNoClipSaysWhy)
{
    // Exporting nothing must return false and write no file, rather than leave an empty WAV
    // behind.
    EXPECT_FALSE(_recorder.ExportClip("Export Clip", nullptr));
    EXPECT_EQ(_log.Count("Clip is null returning without export"), 1);
    EXPECT_FALSE(fs::exists(_folder / "Export Clip.wav"));

    const auto mono = AudioClip::FromValues("m", {0.5f, -0.5f, 0.25f}, 1, 22050);
    ASSERT_TRUE(_recorder.ExportClip("Export Clip", mono));
    const auto bytes = RecordedFileBytes(_folder / "Export Clip.wav");
    // The file keeps the clip's one channel and its rate of 22050, and the volume of 0.8 used for
    // recordings is not applied.
    EXPECT_EQ(bytes, EncodeWav(*mono->Samples(), 1, 22050));
    EXPECT_EQ(bytes[22], 1);
    // Bytes per second at offset 28 are the rate times one channel of 2 bytes; offset 22 holds the
    // channel count and offset 32 the bytes per frame.
    EXPECT_EQ(Le32(bytes, 28), 22050u * 2);
    EXPECT_EQ(bytes[32], 2);
}

TEST_F(MixRecorderTest, CropReplacesTheRecordingAndLoadsBackAsAClip)
{
    std::vector<float> values;
    for (int f = 0; f < 100; ++f)
        values.insert(values.end(), {static_cast<float>(f) / 200.0f, -static_cast<float>(f) / 200.0f});
    const ClipPtr clip = AudioClip::FromValues("Audio Recording (1)", values, 2, 48000);
    ASSERT_TRUE(_recorder.ExportClip("Audio Recording (1)", clip));
    // The markers count values: 21 and 61 fall in frames 10 and 30, so 20 frames remain and the
    // first of them holds 10 / 200.
    const auto cropped = _recorder.CropAudioClip("Audio Recording (1)", 21, 61, clip);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->Frames(), 20);
    const auto loaded = _recorder.LoadClip("Audio Recording (1)");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "Audio Recording (1)");
    ASSERT_EQ(loaded->Frames(), 20);
    // One step of a 16 bit sample is allowed for rounding, because the values went through the
    // file.
    EXPECT_NEAR((*loaded->Samples())[0], 10.0f / 200.0f, 1.0f / 32767);
    EXPECT_NEAR((*loaded->Samples())[1], -10.0f / 200.0f, 1.0f / 32767);
    // The file is read as WAV whatever its type says.
    fs::copy_file(_folder / "Audio Recording (1).wav", _folder / "Audio Recording (1).mp3");
    EXPECT_NE(_recorder.LoadClip("Audio Recording (1)", "mp3"), nullptr);
    EXPECT_EQ(_recorder.LoadClip("Audio Recording (9)"), nullptr);
    // One message for three loads: only the recording that does not exist is an error.
    EXPECT_EQ(_log.Count("MixRecorder- Error LoadingClip "), 1);
}

TEST_F(MixRecorderTest, RecordingRunningWhenTheRecorderGoesIsKept)
{
    {
        // Ends its life in this block with the capture still running. The destructor has to finish
        // the file and pick a name itself, here the first free one.
        MixRecorder recorder(_audio.mixer, _folder.Path());
        const std::vector<float> block(512, 0.5f);
        ASSERT_TRUE(recorder.StartAudioListenerRecording());
        recorder.OnMix(block.data(), 256, 2, 0);
    }
    EXPECT_EQ(RecordedFileBytes(_folder / "Audio Recording (1).wav").size(), 44u + 256 * 4);
}

// The same fixture over a device with one channel, to check that the recording format does not
// follow the mix.
class MonoMixRecorderTest : public MixRecorderTest
{
  protected:
    MonoMixRecorderTest() : MixRecorderTest(1) {}
};

TEST_F(MonoMixRecorderTest, MonoMixIsRecordedInBothChannels)
{
    AudioSource source(_audio.mixer);
    source.SetClip(test::SineClip(300.0, 48000, 1, 48000, 0.5f));
    source.Play();
    ASSERT_TRUE(_recorder.StartAudioListenerRecording());
    Render(0.5);
    const auto result = _recorder.StopAudioListenerRecording("Audio Recording (1)");
    const auto bytes = RecordedFileBytes(result.file);
    EXPECT_EQ(bytes[22], 2);
    std::vector<float> stereo;
    // Writes each mono value twice, which is what the recorder must do with it to fill a stereo
    // frame.
    for (float v : _rendered)
        stereo.insert(stereo.end(), {v, v});
    EXPECT_TRUE(bytes == EncodeWav(stereo, 2, 48000, 0.8f));
}

TEST(CaptureFifo, TakesWholeBlocksOrNoneAndKeepsTheirOrderAcrossTheWrap)
{
    // Room is counted in frames of two values, so the ring holds 20 values.
    CaptureFifo fifo(10);
    EXPECT_EQ(fifo.CapacityFrames(), 10);
    std::vector<std::int16_t> block;
    for (std::int16_t i = 0; i < 16; ++i)
        block.push_back(i);
    EXPECT_TRUE(fifo.Push(block.data(), 6));
    EXPECT_FALSE(fifo.Push(block.data(), 6)); // 4 frames of room: the block is refused whole
    EXPECT_EQ(fifo.ReadyFrames(), 6);
    std::vector<std::int16_t> out(20);
    // Takes values 0 to 7 and leaves 8 to 11, two frames, so 8 of the 10 frames are free for the
    // next block.
    EXPECT_EQ(fifo.Pop(out.data(), 4), 4);
    EXPECT_TRUE(fifo.Push(block.data() + 4, 6)); // wraps around the end of the ring
    // Asks for 10 frames and gets the 8 there are: the two left over, then the six pushed across
    // the end, values 4 to 15.
    EXPECT_EQ(fifo.Pop(out.data(), 10), 8);
    const std::vector<std::int16_t> expected = {8, 9, 10, 11, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 16), expected);
}

// A disk that fills while the user records.
class RecordingFullDiskTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Mounting needs rights a normal test run may lack, so the tests are skipped rather than
        // failed.
        if (!_disk.Mounted()) GTEST_SKIP() << "a small disk can not be mounted here (needs root)";
    }
    test::SmallDisk _disk;
    // Initialised from the disk, which has to be declared first.
    const fs::path _mount = _disk.Path();
    test::CapturedLog _log;
};

TEST_F(RecordingFullDiskTest, KeepsOlderRecordingsAndLeavesAValidWavOfWhatWasWritten)
{
    test::OfflineAudio audio;
    const std::vector<float> older(2000, 0.25f);
    const auto olderBytes = EncodeWav(older, 2, 48000);
    // Written before the recorder starts, so it is already on the disk when the space runs out.
    test::WriteBytes(_mount / "Audio Recording (1).wav", {olderBytes.begin(), olderBytes.end()});

    AudioSource source(audio.mixer);
    source.SetClip(test::SineClip(220.0, 48000, 2, 48000, 0.5f));
    source.SetLoop(true);
    source.Play();
    MixRecorder recorder(audio.mixer, _mount);
    ASSERT_TRUE(recorder.StartAudioListenerRecording());
    std::vector<float> rendered;
    for (int second = 0; second < 3; ++second) // 3 s is 576 kB: more than the disk holds
    {
        const auto block = audio.Render(48000);
        rendered.insert(rendered.end(), block.begin(), block.end());
        // The wait is bounded as in the other fixture, and it lets a write error show before the
        // next second is rendered.
        for (int i = 0; i < 20000 && recorder.QueuedFrames() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The failure can be seen while the capture is still open; the stop comes afterwards and keeps
    // what was written.
    EXPECT_TRUE(recorder.WriteFailed());
    EXPECT_NE(recorder.Problem().find("the disk is full"), std::string::npos) << recorder.Problem();
    const auto result = recorder.StopAudioListenerRecording("Audio Recording (2)");

    // A recording cut short still counts as saved, so a caller has to look at cutShort and problem
    // as well.
    ASSERT_TRUE(result.saved);
    EXPECT_TRUE(result.cutShort);
    EXPECT_NE(result.problem.find("the disk is full"), std::string::npos) << result.problem;
    EXPECT_GT(result.frames, 0);
    EXPECT_LT(result.frames, 3 * 48000);
    const auto bytes = RecordedFileBytes(result.file);
    // The file must hold an unbroken run from the first frame, so it is compared with the same
    // number of frames from the start of the render.
    const std::vector<float> kept(rendered.begin(), rendered.begin() + result.frames * 2);
    EXPECT_TRUE(bytes == EncodeWav(kept, 2, 48000, 0.8f))
        << "the part written is not a valid WAV of the first frames";
    const auto info = ReadWavInfo(result.file);
    ASSERT_TRUE(info.has_value());
    // The header must give the frames that reached the disk and not those that were sent to the
    // recorder.
    EXPECT_EQ(info->frames, result.frames);
    const auto olderNow = RecordedFileBytes(_mount / "Audio Recording (1).wav");
    EXPECT_TRUE(olderNow == olderBytes) << "the older recording changed";
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(_mount), fs::directory_iterator()), 2);
}
} // namespace
} // namespace wf
