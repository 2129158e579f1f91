#include "platform/audio/wav_writer.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace wf
{
namespace
{
using Bytes = std::vector<unsigned char>;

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

    const Bytes expected = {
        'R', 'I', 'F', 'F', 52, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 2, 0, 0x80, 0xbb, 0, 0, 0x00, 0xee, 0x02, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 16, 0, 0, 0,
        0x00, 0x00, 0xff, 0x7f, 0x01, 0x80, 0x00, 0x40, // 0, 1, -1, 0.5 (16384)
        0xff, 0x7f, 0x01, 0x80, 0x00, 0x00, 0x00, 0xe0, // clamped 1, -1, NaN as 0, -0.25
    };
    EXPECT_EQ(test::ReadBytes(folder / "out.wav"), expected);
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
        EXPECT_EQ(test::ReadBytes(file), (Bytes{'o', 'l', 'd'}));
    }
    EXPECT_EQ(test::ReadBytes(file), (Bytes{'o', 'l', 'd'})) << "a render stopped half-way keeps the old file";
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
