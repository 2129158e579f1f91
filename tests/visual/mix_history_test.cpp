// The visualizers' tap on the final mix: blocks reach the frame loop whole and in order, short
// device blocks are joined, broken values become silence, a frame loop that falls behind loses whole
// blocks (counted) rather than waiting, and a mix that stops arriving counts as silent.
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "support/offline_audio.h"
#include "visual/mix_history.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace wf
{
namespace
{
class MixHistoryTest : public ::testing::Test
{
  protected:
    MixHistoryTest() : history(holder.AddComponent<MixHistory>(audio.mixer)) {}
    ~MixHistoryTest() override { holder.RemoveAllChildren(); }

    // The audio thread's side: a stereo block whose values count up from `first` (left) and are
    // negative on the right.
    void Block(int frames)
    {
        std::vector<float> values;
        for (int f = 0; f < frames; ++f, ++_next)
        {
            values.push_back(static_cast<float>(_next));
            values.push_back(-static_cast<float>(_next));
        }
        history.OnMix(values.data(), frames, 2, 0);
    }

    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    test::OfflineAudio audio;
    ScreenObject holder{"Visualizers"};
    MixHistory& history;

  private:
    int _next = 1;
};

TEST_F(MixHistoryTest, ShortBlocksAreJoinedIntoOneOfAtLeastTheValuesAsked)
{
    std::vector<float> out(4096);
    Block(32);
    Block(32);
    history.Collect();
    EXPECT_EQ(history.LatestBlock(out, 512), 0) << "128 values are not enough yet";
    for (int i = 0; i < 6; ++i)
        Block(32);
    history.Collect();
    ASSERT_EQ(history.LatestBlock(out, 512), 512);
    // The newest 256 frames (frames 1..256 counted), oldest first.
    for (int f = 0; f < 256; ++f)
    {
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], static_cast<float>(f + 1)) << f;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], -static_cast<float>(f + 1)) << f;
    }
}

TEST_F(MixHistoryTest, ALongDeviceBlockIsTheLatestBlockWhole)
{
    std::vector<float> out(4096);
    Block(256);
    Block(1024);
    history.Collect();
    ASSERT_EQ(history.LatestBlock(out, 512), 2048);
    EXPECT_EQ(out[0], 257.0f);
    EXPECT_EQ(out[2047], -1280.0f);
}

TEST_F(MixHistoryTest, OneChannelComesOldestFirstAndShortWhileTheHistoryIs)
{
    std::vector<float> left(2048), right(3);
    Block(100);
    history.Collect();
    ASSERT_EQ(history.LatestChannel(0, left), 100);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(left[99], 100.0f);
    ASSERT_EQ(history.LatestChannel(1, right), 3);
    EXPECT_EQ(right[0], -98.0f);
    EXPECT_EQ(right[2], -100.0f);
    EXPECT_EQ(history.LatestChannel(2, right), 0) << "no third channel";
}

TEST_F(MixHistoryTest, BrokenValuesArriveAsSilence)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 0.5f,
                            std::numeric_limits<float>::infinity(), -0.5f};
    history.OnMix(values, 2, 2, 0);
    history.Collect();
    std::vector<float> out(2);
    ASSERT_EQ(history.LatestChannel(0, out), 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST_F(MixHistoryTest, AFrameLoopThatFallsBehindLosesWholeBlocksNotTheirOrder)
{
    // Nobody collects: the FIFO fills with whole blocks and refuses the rest.
    constexpr int kFrames = 1000;
    const int fits = MixHistory::kFifoValues / (2 * kFrames);
    for (int i = 0; i < fits + 3; ++i)
        Block(kFrames);
    EXPECT_EQ(history.DroppedBlocks(), 3u);
    history.Collect();
    EXPECT_EQ(history.CollectedFrames(), fits * kFrames);
    Block(10); // flows again once collected
    history.Collect();
    std::vector<float> out(1);
    ASSERT_EQ(history.LatestChannel(0, out), 1);
    EXPECT_EQ(out[0], static_cast<float>((fits + 3) * kFrames + 10));
}

TEST_F(MixHistoryTest, AMixThatStopsArrivingCountsAsSilent)
{
    std::vector<float> out(1024);
    Block(512);
    loop.RunFrame(); // collects
    ASSERT_EQ(history.LatestBlock(out, 512), 1024);
    loop.RunFrames(static_cast<int>(MixHistory::kStaleSeconds * 60) + 2);
    EXPECT_EQ(history.LatestBlock(out, 512), 0);
    EXPECT_EQ(history.LatestChannel(0, out), 0);
}

// An audio thread hands over counting blocks as fast as it can while the frame loop collects: what
// the frame loop reads is always in order, never a block torn or written over while it is read.
TEST_F(MixHistoryTest, BlocksFromTheAudioThreadArriveInOrderWhileTheFrameLoopReads)
{
    std::atomic<bool> stop{false};
    std::thread audioThread([&] {
        std::vector<float> block(2 * 64);
        for (int next = 1; !stop.load();)
        {
            for (int f = 0; f < 64; ++f, ++next)
                block[static_cast<std::size_t>(2 * f)] = block[static_cast<std::size_t>(2 * f + 1)] =
                    static_cast<float>(next);
            history.OnMix(block.data(), 64, 2, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::vector<float> left(4096);
    int reads = 0;
    for (int i = 0; i < 400; ++i)
    {
        history.Collect();
        const int n = history.LatestChannel(0, left);
        for (int k = 1; k < n; ++k)
            ASSERT_LT(left[static_cast<std::size_t>(k - 1)], left[static_cast<std::size_t>(k)]) << "read " << i;
        reads += n > 0 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    audioThread.join();
    EXPECT_GT(reads, 0);
}

TEST_F(MixHistoryTest, HearsTheFinalMixTheDeviceRendersAndLetsGoWhenRemoved)
{
    const auto rendered = audio.Render(300);
    loop.RunFrame();
    EXPECT_EQ(history.CollectedFrames(), 300);
    holder.RemoveComponent(history);
    loop.RunFrame();
    audio.Render(300); // the mixer no longer calls the removed tap
}
} // namespace
} // namespace wf
