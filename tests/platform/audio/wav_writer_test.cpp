#include "platform/audio/wav_writer.h"
#include "support/old_take_on_small_disk.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace wf
{
namespace
{
using WavFileBytes = std::vector<unsigned char>;

TEST(WavWriter, WritesTheSixteenBitLayoutBlockByBlock)
{
    test::TempFolder folder;
    WavWriter wav;
    ASSERT_TRUE(wav.Open(folder / "out.wav", 48000, 2));
    const float first[] = {0.0f, 1.0f, -1.0f, 0.5f};
    const float second[] = {2.0f, -7.0f, std::numeric_limits<float>::quiet_NaN(), -0.25f};
    ASSERT_TRUE(wav.Write(first, 2));
    ASSERT_TRUE(wav.Write(second, 2));
    EXPECT_EQ(wav.FramesWritten(), 4);
    EXPECT_EQ(wav.ClippedValues(), 3);
    ASSERT_TRUE(wav.Close());

    const WavFileBytes expected =
        {
            'R',  'I',  'F',  'F',  52,   0,    0,    0,    'W',  'A',  'V',  'E',  'f', 'm',
            't',  ' ',  16,   0,    0,    0,    1,    0,    2,    0,    0x80, 0xbb, 0,   0,
            0x00, 0xee, 0x02, 0,    4,    0,    16,   0,    'd',  'a',  't',  'a',  16,  0,
            0,    0,    0x00, 0x00, 0xff, 0x7f, 0x01, 0x80, 0x00, 0x40, // 0, 1, -1, 0.5 (16384)
            0xff, 0x7f, 0x01, 0x80, 0x00, 0x00, 0x00, 0xe0,             // clamped 1, -1, NaN as 0, -0.25
        };
    EXPECT_EQ(test::ReadBytes(folder / "out.wav"), expected);
}

constexpr float kWriterNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The 16-bit value of one float as the file has always held it: clamped (NaN as 0), scaled by 32767
// in float, rounded half away from zero.
std::int16_t Pcm16(float v)
{
    if (!(v >= -1.0f && v <= 1.0f)) v = std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f);
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

// The data of a closed file (after its 44-byte header) as 16-bit values.
std::vector<std::int16_t> Data(const std::filesystem::path& file)
{
    const WavFileBytes bytes = test::ReadBytes(file);
    std::vector<std::int16_t> values(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
    return values;
}

struct ValueCase
{
    const char* name;
    float value;
    std::int16_t pcm;
    bool clipped;
    float peak; // what Peak() reports for it alone
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class WavWriterValue : public testing::TestWithParam<ValueCase>
{
};

// One value at every place of blocks of every length up to 40: the wide, the narrow and the
// one-at-a-time paths all give its bytes, its clipping and its peak, and leave its neighbours alone.
TEST_P(WavWriterValue, GivesItsBytesClippingAndPeakWhereverItLies)
{
    const ValueCase& c = GetParam();
    test::TempFolder folder;
    for (int length = 1; length <= 40; ++length)
        for (int at = 0; at < length; ++at)
        {
            std::vector<float> block(static_cast<std::size_t>(length), 0.0f);
            block[static_cast<std::size_t>(at)] = c.value;
            WavWriter wav;
            ASSERT_TRUE(wav.Open(folder / "one.wav", 48000, 1));
            ASSERT_TRUE(wav.Write(block.data(), length));
            EXPECT_EQ(wav.ClippedValues(), c.clipped ? 1 : 0) << "length " << length << ", at " << at;
            if (std::isinf(c.peak))
                EXPECT_TRUE(std::isinf(wav.Peak()));
            else
                EXPECT_EQ(wav.Peak(), c.peak) << "length " << length << ", at " << at;
            ASSERT_TRUE(wav.Close());
            std::vector<std::int16_t> expected(static_cast<std::size_t>(length), 0);
            expected[static_cast<std::size_t>(at)] = c.pcm;
            ASSERT_EQ(Data(folder / "one.wav"), expected) << "length " << length << ", at " << at;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Values, WavWriterValue,
    testing::Values(ValueCase{"Silence", 0.0f, 0, false, 0.0f},
                    ValueCase{"NegativeZero", -0.0f, 0, false, 0.0f},
                    ValueCase{"FullScale", 1.0f, 32767, false, 1.0f},
                    ValueCase{"NegativeFullScale", -1.0f, -32767, false, 1.0f},
                    ValueCase{"HalfRoundsAwayFromZero", 0.5f, 16384, false, 0.5f},
                    ValueCase{"NegativeHalfRoundsAwayFromZero", -0.5f, -16384, false, 0.5f},
                    ValueCase{"QuarterRoundsUp", 0.25f, 8192, false, 0.25f},
                    ValueCase{"SmallestStepUp", 1.0f / 32767.0f, 1, false, 1.0f / 32767.0f},
                    ValueCase{"JustUnderHalfAStep", 0.49f / 32767.0f, 0, false, 0.49f / 32767.0f},
                    ValueCase{"JustOverHalfAStepDown", -0.51f / 32767.0f, -1, false, 0.51f / 32767.0f},
                    ValueCase{"Denormal", std::numeric_limits<float>::denorm_min(), 0, false,
                              std::numeric_limits<float>::denorm_min()},
                    ValueCase{"JustBeyondFullScale", 1.0000001f, 32767, true, 1.0000001f},
                    ValueCase{"FarBeyond", -7.0f, -32767, true, 7.0f},
                    ValueCase{"Infinity", kInfinity, 32767, true, kInfinity},
                    ValueCase{"MinusInfinity", -kInfinity, -32767, true, kInfinity},
                    ValueCase{"NaNIsSilentClippedAndNoPeak", kWriterNaN, 0, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A NaN in the lane of an earlier loud value, for every lane and distance: the peak stays the loud
// value's.
TEST(WavWriter, NaNAfterALoudValueLeavesItsPeak)
{
    test::TempFolder folder;
    // 40 values: two wide steps of 16, then one narrow one of 8.
    for (std::size_t loud = 0; loud < 40; ++loud)
        for (std::size_t after = loud + 1; after < 40; ++after)
        {
            std::vector<float> block(40, 0.125f);
            block[loud] = -0.75f;
            block[after] = kWriterNaN;
            WavWriter wav;
            ASSERT_TRUE(wav.Open(folder / "nan.wav", 48000, 1));
            ASSERT_TRUE(wav.Write(block.data(), 40));
            ASSERT_EQ(wav.Peak(), 0.75f) << "loud at " << loud << ", NaN at " << after;
            EXPECT_EQ(wav.ClippedValues(), 1);
        }
}

// Values that scale to just under, at and just over each half step, where rounding goes wrong first
// (an added half rounds twice), written stereo in blocks of odd lengths that cross the 256 KiB pieces
// the writer sends to the disk: every value arrives, rounded as the file has always held it.
TEST(WavWriter, RoundsEveryHalfStepAsBeforeAcrossOddBlocksAndWholePieces)
{
    std::vector<float> values;
    for (int step = -32767; step < 32767; step += 3)
    {
        const float half = static_cast<float>((step + 0.5) / 32767.0);
        float below = half, above = half;
        for (int ulp = 0; ulp < 3; ++ulp)
        {
            below = std::nextafter(below, -2.0f);
            above = std::nextafter(above, 2.0f);
            values.insert(values.end(), {below, above});
        }
        values.push_back(half);
    }
    values.push_back(0.49999997f / 32767.0f);
    values.resize(values.size() + (values.size() % 2)); // whole stereo frames
    test::TempFolder folder;
    WavWriter wav;
    ASSERT_TRUE(wav.Open(folder / "halves.wav", 48000, 2));
    float peak = 0.0f;
    for (const float v : values)
        peak = std::max(peak, std::fabs(v));
    const std::int64_t frames = static_cast<std::int64_t>(values.size()) / 2;
    std::int64_t done = 0;
    for (std::int64_t block = 1; done < frames; block = block * 3 % 1999 + 1)
    {
        const std::int64_t n = std::min(block, frames - done);
        ASSERT_TRUE(wav.Write(values.data() + 2 * done, n));
        done += n;
    }
    ASSERT_GT(values.size() * 2, 256u * 1024u) << "the test must cross a piece";
    EXPECT_EQ(wav.FramesWritten(), frames);
    EXPECT_EQ(wav.ClippedValues(), 0);
    EXPECT_EQ(wav.Peak(), peak);
    ASSERT_TRUE(wav.Close());
    const std::vector<std::int16_t> data = Data(folder / "halves.wav");
    ASSERT_EQ(data.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(data[i], Pcm16(values[i]))
            << "value " << i << " (" << values[i] << " scales to " << values[i] * 32767.0f << ")";
}

// A file that may grow no longer than a few kilobytes: the piece that does not fit fails, the
// writer says why, and the old file and its folder stay as they were.
TEST(WavWriter, APieceThatDoesNotFitEndsTheFileAndKeepsTheOldOne)
{
    test::OldTakeOnSmallDisk take;
    ASSERT_TRUE(take.limit.Set());
    WavWriter wav;
    const bool opened = wav.Open(take.file, 48000, 2);
    int written = 0;
    while (opened && written < 3 && wav.Write(take.second.data(), 48000))
        ++written;
    const bool closed = wav.Close();
    take.limit.Lift();
    ASSERT_TRUE(opened);
    EXPECT_LT(written, 3) << "three seconds make more than one piece, and the first does not fit";
    EXPECT_FALSE(closed);
    EXPECT_FALSE(wav.IsOpen());
    EXPECT_FALSE(wav.Problem().empty());
    EXPECT_EQ(test::ReadBytes(take.file), (WavFileBytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(take.folder.Path()), {}), 1)
        << "no temporary file left";
}

TEST(WavWriter, OldFileStaysUntilCloseAndWhenTheWriterIsDropped)
{
    test::TempFolder folder;
    const auto file = folder / "take.wav";
    test::WriteBytes(file, {'o', 'l', 'd'});
    const std::vector<float> block(512, 0.25f);
    {
        WavWriter wav;
        ASSERT_TRUE(wav.Open(file, 48000, 2));
        ASSERT_TRUE(wav.Write(block.data(), 256));
        EXPECT_EQ(test::ReadBytes(file), (WavFileBytes{'o', 'l', 'd'}));
    }
    EXPECT_EQ(test::ReadBytes(file), (WavFileBytes{'o', 'l', 'd'}))
        << "a render stopped half-way keeps the old file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    WavWriter wav;
    ASSERT_TRUE(wav.Open(file, 48000, 2));
    ASSERT_TRUE(wav.Write(block.data(), 256));
    ASSERT_TRUE(wav.Close());
    EXPECT_EQ(test::ReadBytes(file).size(), 44u + 256u * 4u);
}

TEST(WavWriter, RefusedPathOrFormatSaysWhyAndWritesNothing)
{
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "renders");
    test::CapturedLog log;
    WavWriter wav;
    EXPECT_FALSE(wav.Open(folder / "renders", 48000, 2));
    EXPECT_NE(wav.Problem().find("folder"), std::string::npos) << wav.Problem();
    const float value = 0.5f;
    EXPECT_FALSE(wav.Write(&value, 1));
    EXPECT_FALSE(wav.Close());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "renders"));

    EXPECT_FALSE(wav.Open(folder / "x.wav", 48000, 0));
    EXPECT_FALSE(wav.Problem().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "x.wav"));
    EXPECT_EQ(log.Size(), 2u);
}
} // namespace
} // namespace wf
