/*
 * Checks how sounds get from WAV files into clips at the output's rate and channel count, and how
 * bad names and files are turned down. The tests write their own files into temporary folders,
 * load them through ClipLoader or ReadWavFile, and compare the clip or the captured log with what
 * was written. A refusal has to give no clip and leave a log line. The resources folder is a
 * setting shared by the whole process, so tests that change it also have to put it back.
 */
#include "platform/audio/clip_loader.h"
#include "platform/audio/resampler.h"
#include "platform/audio/wav_file_reader.h"
#include "support/case_name.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace wf
{
namespace
{
using test::TempFolder;

// Interleaved samples of a sine with amplitude 0.5, the same in every channel. Its level is
// therefore 0.5 / sqrt(2), about 0.354, which the conversion test relies on.
std::vector<float> Sine(double hertz, int frames, int channels, int rate)
{
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            values[static_cast<std::size_t>(f * channels + c)] =
                0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * f / rate));
    return values;
}

// Gives each test a resources folder with one 0.1 s sound (4800 frames at 48 kHz) in each of three
// category folders. The folder is set through a static call and would outlast the test, so
// TearDown clears it while `_resources` still exists.
class BuiltInSounds : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"Drum", "Bass", "Lead"})
            std::filesystem::create_directories(_resources / folder);
        test::WriteWav16(_resources / "Drum" / "Kick 1.wav", Sine(100.0, 4800, 2, 48000), 2, 48000);
        test::WriteWav16(_resources / "Bass" / "Sub.wav", Sine(55.0, 4800, 2, 48000), 2, 48000);
        test::WriteWav16(_resources / "Lead" / "Saw.wav", Sine(440.0, 4800, 2, 48000), 2, 48000);
        // A file just outside the drum folder, which no plain name may reach.
        test::WriteWav16(_resources / "secret.wav", Sine(440.0, 4800, 2, 48000), 2, 48000);
        ClipLoader::SetResourcesFolder(_resources.Path());
    }
    void TearDown() override { ClipLoader::SetResourcesFolder({}); }

    TempFolder _resources;
};

TEST_F(BuiltInSounds, PlainCatalogNamesLoadFromTheirFolder)
{
    for (const auto& [path, name] : {std::pair{"Drum/Kick 1", "Kick 1"}, {"Bass/Sub", "Sub"}, {"Lead/Saw", "Saw"}})
    {
        const auto clip = ClipLoader::LoadBuiltIn(path, 48000.0, 2);
        ASSERT_NE(clip, nullptr) << path;
        // The clip is named after the last part of the path, without folder or extension.
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Frames(), 4800);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Frequency(), 48000);
    }
}

// The base is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class UnsafeOrUnknownName : public BuiltInSounds, public testing::WithParamInterface<std::string>
{
};

TEST_P(UnsafeOrUnknownName, GivesNoClipAndALogLine)
{
    test::CapturedLog log;
    EXPECT_EQ(ClipLoader::LoadBuiltIn(GetParam(), 48000.0, 2), nullptr);
    EXPECT_EQ(log.Size(), 1u);
}

// Some names point at files that do exist: "Drum/../secret" would reach secret.wav, and "Kick 1"
// lacks only its folder. The explicit length 13 keeps the null byte and the x after it in the
// string; without it the text would end at the null and be the valid "Drum/Kick 1".
INSTANTIATE_TEST_SUITE_P(Names, UnsafeOrUnknownName,
                         testing::Values("Drum/../secret", "Drum/..", "../secret", "Drum/Sub/../Kick 1",
                                         "Drum\\Kick 1", std::string("Drum/Kick 1\0x", 13), "Drum/", "Drum",
                                         "Kick 1", "Other/Kick 1", "drum/Kick 1", "/Drum/Kick 1", "Drum/Unknown",
                                         "Bass/Kick 1", ""),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST_F(BuiltInSounds, FolderComesFromTheEnvironmentUnlessSetInCode)
{
    TempFolder other;
    std::filesystem::create_directories(other / "Drum");
    ::setenv("WUBFORGE_RESOURCES_DIR", other.Path().c_str(), 1);
    EXPECT_EQ(ClipLoader::ResourcesFolder(), _resources.Path()); // the setter wins
    // An empty path withdraws the folder set in code, so the environment variable counts from here
    // on.
    ClipLoader::SetResourcesFolder({});
    EXPECT_EQ(ClipLoader::ResourcesFolder(), other.Path());
    // No such file was written under `other`: BuiltInFile only works out the path and does not
    // need the file to exist.
    EXPECT_EQ(ClipLoader::BuiltInFile("Drum/Kick 1"), other / "Drum" / "Kick 1.wav");
    ::unsetenv("WUBFORGE_RESOURCES_DIR");
    // With neither setting left, the compiled-in default applies. This also shows that the
    // variable's earlier value was not kept.
    EXPECT_EQ(ClipLoader::ResourcesFolder(), std::filesystem::path(WUBFORGE_DEFAULT_RESOURCES_DIR));
}

struct ConversionCase
{
    int fileRate;
    int fileChannels;
    double outputRate;
    int outputChannels;
};

class ClipConversion : public testing::TestWithParam<ConversionCase>
{
};

// Loads one file per format pair and looks at three things in the result: the tone's pitch, its
// level and the moment of the click. At 44100 Hz the file has 13230 frames with the click at 8820;
// at 48 kHz that becomes 14400 frames with the click at 9600.
TEST_P(ClipConversion, KeepsTimePitchAndLevel)
{
    const auto c = GetParam();
    TempFolder folder;
    // A 1 kHz tone for 0.1 s, then silence, then a click at 0.2 s.
    const int frames = c.fileRate * 3 / 10;
    auto values = Sine(1000.0, frames, c.fileChannels, c.fileRate);
    for (int f = c.fileRate / 10; f < frames; ++f)
        for (int ch = 0; ch < c.fileChannels; ++ch)
            values[static_cast<std::size_t>(f * c.fileChannels + ch)] = 0.0f;
    const int click = c.fileRate / 5;
    for (int ch = 0; ch < c.fileChannels; ++ch)
        values[static_cast<std::size_t>(click * c.fileChannels + ch)] = 0.9f;
    test::WriteWav16(folder / "in.wav", values, c.fileChannels, c.fileRate);

    const auto clip = ClipLoader::LoadWav(folder / "in.wav", "in", c.outputRate, c.outputChannels);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), c.outputChannels);
    EXPECT_EQ(clip->Frequency(), static_cast<int>(c.outputRate));
    EXPECT_NEAR(static_cast<double>(clip->Frames()), 0.3 * c.outputRate, 1.0);

    const std::vector<float> out(clip->Samples()->begin(), clip->Samples()->end());
    // Only a sound kept as the file held it keeps the file's whole numbers beside its values.
    const bool asHeld = c.fileRate == static_cast<int>(c.outputRate) && c.fileChannels == c.outputChannels;
    ASSERT_EQ(clip->Wholes() != nullptr, asHeld);
    // `asHeld` is part of the loop condition because Wholes() is null for converted clips.
    // Dividing a 16-bit whole number by 32768 is exact in float, so equality can be asked for.
    for (std::size_t i = 0; asHeld && i < out.size(); ++i)
        ASSERT_EQ(static_cast<float>(clip->Wholes()[i]) / 32768.0f, out[i]) << "value " << i;
    const int ch = c.outputChannels;
    const auto tenth = static_cast<std::int64_t>(c.outputRate / 10);
    for (int channel = 0; channel < ch; ++channel)
    {
        // Samples passed on without resampling would shift the pitch: 44100 Hz material taken as
        // 48 kHz would read about 1088 Hz.
        EXPECT_NEAR(test::ZeroCrossingFrequency(out, ch, channel, c.outputRate, 0, tenth), 1000.0, 5.0);
        EXPECT_NEAR(test::Rms(out, ch, channel, 10, tenth - 10), 0.5 / std::sqrt(2.0), 0.01);
        // The click lands on the same moment, within a frame.
        std::int64_t loudest = 0;
        float peak = 0.0f;
        // Starts at 0.15 s, midway between the tone's end and the click, so the tone's own peaks
        // of 0.5 cannot be taken for the click.
        for (std::int64_t f = tenth + tenth / 2; f < clip->Frames(); ++f)
            if (std::abs(out[static_cast<std::size_t>(f * ch + channel)]) > peak)
            {
                peak = std::abs(out[static_cast<std::size_t>(f * ch + channel)]);
                loudest = f;
            }
        EXPECT_NEAR(static_cast<double>(loudest), 0.2 * c.outputRate, 1.0);
        // The click is a single frame of 0.9, which resampling may spread over its neighbours.
        // Halving the rate can bring it down to about 0.45, so the limit sits well below the
        // written value.
        EXPECT_GT(peak, 0.3f);
    }
}

// Only the first pair matches its output in both rate and channels, so it alone covers the
// whole-number check.
INSTANTIATE_TEST_SUITE_P(Formats, ClipConversion,
                         testing::Values(ConversionCase{48000, 2, 48000.0, 2}, ConversionCase{44100, 1, 48000.0, 2},
                                         ConversionCase{22050, 2, 48000.0, 2}, ConversionCase{96000, 2, 48000.0, 2},
                                         ConversionCase{48000, 2, 44100.0, 1}, ConversionCase{8000, 1, 48000.0, 2}),
                         [](const auto& info) {
                             const auto layout = [](int channels) { return channels == 1 ? "Mono" : "Stereo"; };
                             return "From" + std::to_string(info.param.fileRate) + layout(info.param.fileChannels) +
                                    "_To" + test::NumberName(info.param.outputRate) +
                                    layout(info.param.outputChannels);
                         });

TEST(Resampler, StereoToMonoAveragesAndMonoToStereoCopies)
{
    // Each stereo frame becomes its mean: (1 + 3) / 2 = 2 and (-1 + 1) / 2 = 0.
    EXPECT_EQ(ConvertChannels({1, 3, -1, 1}, 2, 1), (ClipValues{2, 0}));
    EXPECT_EQ(ConvertChannels({1, 2}, 1, 2), (ClipValues{1, 1, 2, 2}));
    // Equal rates must return the values untouched.
    EXPECT_EQ(Resample({1, 2, 3}, 1, 48000.0, 48000.0), (ClipValues{1, 2, 3}));
}

// A damaged file: what to do to a good 48 kHz stereo 16-bit file of 1000 frames.
struct DamageCase
{
    const char* name;
    // Counted in bytes from the start of the file; offset plus patch must fit inside the undamaged
    // file.
    std::size_t offset; // where to patch
    std::vector<unsigned char> bytes;
    std::size_t truncateTo; // 0: keep the length
};

class DamagedWav : public testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedWav, GivesNoClipAndALogLine)
{
    const auto& c = GetParam();
    TempFolder folder;
    test::WriteWav16(folder / "x.wav", Sine(440.0, 1000, 2, 48000), 2, 48000);
    auto bytes = test::ReadBytes(folder / "x.wav");
    // Patches before cutting, so the offset always refers to the full file. An empty patch changes
    // nothing, which leaves the cases that only truncate.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
    if (c.truncateTo > 0)
        bytes.resize(c.truncateTo);
    test::WriteBytes(folder / "x.wav", bytes);

    test::CapturedLog log;
    EXPECT_EQ(ClipLoader::LoadWav(folder / "x.wav", "x", 48000.0, 2), nullptr);
    // Stops here on an empty log, since the next line reads the first entry.
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("x.wav"), std::string::npos) << log.Lines()[0];
}

// Patched numbers are little-endian: 0x00, 0x0d, 0x03, 0x00 is 0x00030d00, or 199936. The promised
// 0x00100000 bytes compare with 4000 really there (1000 frames of 4 bytes). As a length of 0 means
// no cut, the shortest case keeps one byte.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWav,
    testing::Values(DamageCase{"not riff", 0, {'J', 'U', 'N', 'K'}, 0},
                    DamageCase{"three channels", 22, {3, 0}, 0},
                    DamageCase{"rate too low", 24, {0x40, 0, 0, 0}, 0},                 // 64 Hz
                    DamageCase{"rate too high", 24, {0x00, 0x0d, 0x03, 0x00}, 0},       // 199 936 Hz
                    DamageCase{"data size lies", 40, {0x00, 0x00, 0x10, 0x00}, 0},      // 1 MB promised
                    DamageCase{"truncated", 0, {}, 44 + 1000},                          // 250 of 1000 frames
                    DamageCase{"no data", 40, {0, 0, 0, 0}, 44},
                    DamageCase{"header only", 0, {}, 20},
                    DamageCase{"empty file", 0, {}, 1}),
    [](const auto& info) { return test::CaseName(info.param.name); });

// Calls the reader directly, without ClipLoader: a missing file gives a false result and one log
// line with its name.
TEST(WavFileReader, MissingFileIsSaidAndNotFatal)
{
    test::CapturedLog log;
    EXPECT_FALSE(ReadWavFile("/nonexistent/wubforge/none.wav"));
    EXPECT_EQ(log.Count("none.wav"), 1);
}
} // namespace
} // namespace wf
