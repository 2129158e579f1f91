// Writing a WAV file beside the mix: the same bytes, peak and clipping as writing on the mix thread,
// whatever the blocks and chunks; a write that fails on the writer thread fails the file and keeps
// the old one.
#include "platform/audio/wav_writer.h"
#include "platform/audio/wav_writer_thread.h"
#include "support/old_take_on_small_disk.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
// Stereo values that sweep past full scale now and then.
std::vector<float> Sweep(int frames)
{
    std::vector<float> values(static_cast<std::size_t>(frames) * 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] =
            1.3f * std::sin(0.0007f * static_cast<float>(i)) * std::cos(0.013f * static_cast<float>(i));
    return values;
}

TEST(WavWriterThread, WritesTheSameBytesAsTheMixThreadAcrossBlocksAndChunks)
{
    test::TempFolder folder;
    const std::vector<float> values = Sweep(20000);
    WavWriter direct;
    ASSERT_TRUE(direct.Open(folder / "direct.wav", 48000, 2));
    ASSERT_TRUE(direct.Write(values.data(), 20000));
    ASSERT_TRUE(direct.Close());

    // Blocks that fall across the chunks' ends, an empty one and one longer than a chunk.
    WavWriter wav;
    ASSERT_TRUE(wav.Open(folder / "beside.wav", 48000, 2));
    {
        WavWriterThread beside(wav, 2, 1000, 2);
        int done = 0;
        for (const int frames : {1, 333, 0, 2500, 999, 1000, 1})
        {
            ASSERT_TRUE(beside.Write(values.data() + 2 * done, frames));
            done += frames;
        }
        ASSERT_TRUE(beside.Write(values.data() + 2 * done, 20000 - done));
        ASSERT_TRUE(beside.Finish());
        EXPECT_GE(beside.WaitSeconds(), 0.0);
    }
    EXPECT_EQ(wav.FramesWritten(), 20000);
    EXPECT_EQ(wav.Peak(), direct.Peak());
    EXPECT_EQ(wav.ClippedValues(), direct.ClippedValues());
    EXPECT_GT(wav.ClippedValues(), 0);
    ASSERT_TRUE(wav.Close());
    EXPECT_TRUE(test::ReadBytes(folder / "beside.wav") == test::ReadBytes(folder / "direct.wav"));
}

TEST(WavWriterThread, AFailedWriteFailsTheFileAndKeepsTheOldOne)
{
    test::OldTakeOnSmallDisk take;
    ASSERT_TRUE(take.limit.Set());
    WavWriter wav;
    const bool opened = wav.Open(take.file, 48000, 2);
    bool accepted = true, finished = true, closed = true;
    if (opened)
    {
        WavWriterThread beside(wav, 2, 48000, 2);
        for (int i = 0; i < 10 && accepted; ++i)
            accepted = beside.Write(take.second.data(), 48000);
        finished = beside.Finish();
        EXPECT_FALSE(beside.Ok());
        EXPECT_FALSE(beside.Write(take.second.data(), 10)) << "nothing more is taken after a failure";
    }
    closed = wav.Close();
    take.limit.Lift();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(wav.Problem().empty());
    EXPECT_EQ(test::ReadBytes(take.file), (std::vector<unsigned char>{'o', 'l', 'd'}));
}
} // namespace
} // namespace wf
