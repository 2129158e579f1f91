// The level meter's bands: which values of a block each band reads and how it weighs them, a block
// too short to fill the bands (finite zeros instead of 0 ÷ 0), the peak hold's fall, and the bars'
// limits, on the meter alone and through the final mix.
#include "platform/screen/image_view.h"
#include "support/case_name.h"
#include "visual_rig.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace wf
{
namespace
{
using Bands = std::array<float, VisualizerFreq::kSlots>;

Bands BandsOf(const std::vector<float>& levels, float sensitivity = 1.0f)
{
    Bands bands{};
    VisualizerFreq::ComputeBands(levels, sensitivity, bands);
    return bands;
}

struct ImpulseCase
{
    const char* name;
    int blockValues;
    int at;     // the one value of the block that is not 0
    int band;   // the band that reads it
    int runEnd; // the running index after that band's run
};

class MeterBands : public ::testing::TestWithParam<ImpulseCase>
{
};

// One value of 1 in a silent block shows in its band only, weighted by its place and divided by the
// values read up to the end of that band's run.
TEST_P(MeterBands, OneValueShowsInTheBandWhoseRunHoldsIt)
{
    const ImpulseCase c = GetParam();
    std::vector<float> levels(static_cast<std::size_t>(c.blockValues), 0.0f);
    levels[static_cast<std::size_t>(c.at)] = 1.0f;
    const Bands bands = BandsOf(levels, 0.5f);
    for (int b = 0; b < VisualizerFreq::kSlots; ++b)
    {
        const float expected = b == c.band ? 0.5f * 32767.0f * static_cast<float>(c.at + 1) / 10000.0f /
                                                 static_cast<float>(c.runEnd)
                                           : 0.0f;
        EXPECT_NEAR(bands[static_cast<std::size_t>(b)], expected, 1e-5f) << "band " << b;
    }
}

// A block of 2048 values has runs of 4, 4, 8, 8, ..., 256, 256, 516, 516; one of 512 values runs
// of 1, 1, 2, 2, ..., 64, 64, 129, 129.
INSTANTIATE_TEST_SUITE_P(Runs, MeterBands,
                         ::testing::Values(ImpulseCase{"2048 first value", 2048, 0, 0, 4},
                                           ImpulseCase{"2048 end of band 0", 2048, 3, 0, 4},
                                           ImpulseCase{"2048 start of band 1", 2048, 4, 1, 8},
                                           ImpulseCase{"2048 start of band 2", 2048, 8, 2, 16},
                                           ImpulseCase{"2048 end of band 13", 2048, 1015, 13, 1016},
                                           ImpulseCase{"2048 start of band 14", 2048, 1016, 14, 1532},
                                           ImpulseCase{"2048 start of band 15", 2048, 1532, 15, 2048},
                                           ImpulseCase{"2048 last value", 2048, 2047, 15, 2048},
                                           ImpulseCase{"512 first value", 512, 0, 0, 1},
                                           ImpulseCase{"512 second value", 512, 1, 1, 2},
                                           ImpulseCase{"512 last value", 512, 511, 15, 512},
                                           ImpulseCase{"600 values use the first 512", 600, 511, 15, 512}),
                         [](const auto& info) { return test::CaseName(info.param.name); });

TEST(MeterBands, ValuesPastTheLastFullRunAreNotRead)
{
    std::vector<float> levels(600, 0.0f);
    levels[550] = 1.0f;
    for (const float band : BandsOf(levels))
        EXPECT_EQ(band, 0.0f);
}

class ShortBlock : public ::testing::TestWithParam<int>
{
};

// Fewer than 512 values give each band no value at all; the bands stay 0 rather than 0 ÷ 0.
TEST_P(ShortBlock, LeavesEveryBandAtAFiniteZero)
{
    std::vector<float> levels(static_cast<std::size_t>(GetParam()), 0.8f);
    Bands bands;
    bands.fill(std::numeric_limits<float>::quiet_NaN());
    VisualizerFreq::ComputeBands(levels, 1.0f, bands);
    for (int b = 0; b < VisualizerFreq::kBands; ++b)
        EXPECT_EQ(bands[static_cast<std::size_t>(b)], 0.0f) << "band " << b;
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortBlock, ::testing::Values(0, 1, 100, 511),
                         [](const auto& info) { return std::to_string(info.param) + "_values"; });

TEST(MeterBands, BrokenValuesInTheMixCountAsSilence)
{
    std::vector<float> levels(2048, 0.25f);
    levels[5] = std::numeric_limits<float>::quiet_NaN();
    levels[2000] = std::numeric_limits<float>::infinity();
    const Bands bands = BandsOf(levels);
    for (int b = 0; b < VisualizerFreq::kBands; ++b)
        EXPECT_TRUE(std::isfinite(bands[static_cast<std::size_t>(b)])) << "band " << b;
}

// A band that stops rising falls by 0.1, then 0.12, 0.144 ... per frame until a new peak resets the
// step; it never falls below what the band now reads for more than a frame.
TEST(MeterPeakHold, FallsFasterTheLongerItFallsAndANewPeakResetsTheStep)
{
    Bands band{}, buffer{}, decrease{};
    const auto frame = [&](float value)
    {
        band[0] = value;
        VisualizerFreq::HoldPeaks(band, buffer, decrease);
        return buffer[0];
    };
    EXPECT_FLOAT_EQ(frame(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(frame(0.0f), 4.9f);
    EXPECT_FLOAT_EQ(frame(0.0f), 4.78f);
    EXPECT_FLOAT_EQ(frame(0.0f), 4.636f);
    EXPECT_FLOAT_EQ(frame(4.7f), 4.7f) << "a new peak";
    EXPECT_FLOAT_EQ(frame(0.0f), 4.6f) << "the step starts again at 0.1";
    for (int i = 0; i < 40; ++i)
        frame(0.0f);
    EXPECT_FLOAT_EQ(frame(0.0f), 0.0f) << "back at what the band reads";
    for (std::size_t k = 1; k < buffer.size(); ++k)
        EXPECT_EQ(buffer[k], 0.0f) << "slot " << k;
}

TEST(Meter, BarsShowThePeakBetweenOneAndTheMaximumHeight)
{
    test::VisualRig rig;
    VisualizerFreq& meter = rig.Meter();
    ASSERT_EQ(meter.rects.size(), 16u);
    std::vector<float> block(2048, 0.0f);
    meter.mixBlock = [&block](std::span<float> out)
    {
        std::copy(block.begin(), block.end(), out.begin());
        return static_cast<int>(block.size());
    };
    meter.sensitivity = 1.0f;
    rig.loop.RunFrame();
    for (ScreenObject* bar : meter.rects)
        EXPECT_FLOAT_EQ(bar->ScaleY(), 1.0f) << "silence shows every bar at 1";

    std::fill(block.begin() + 1532, block.end(), 1.0f); // band 15 loud, the rest silent
    rig.loop.RunFrame();
    EXPECT_FLOAT_EQ(meter.rects[15]->ScaleY(), meter.maxHeight);
    EXPECT_FLOAT_EQ(meter.rects[14]->ScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(meter.rects[15]->ScaleX(), 1.0f);
}

TEST(Meter, FollowsTheFinalMixAndRestsWhenItFallsSilent)
{
    test::VisualRig rig;
    VisualizerFreq& meter = rig.Meter();
    // A steady positive level: the late bands, long runs far into the block, read it the most.
    rig.Play(test::ConstantClip(48000, 0.5f));
    rig.Run(10);
    ASSERT_GE(meter.audioLevels.size(), static_cast<std::size_t>(VisualizerFreq::kMinLevels));
    EXPECT_GT(meter.rects[15]->ScaleY(), 1.0f);
    EXPECT_GT(meter.freqBand[15], meter.freqBand[8]);
    rig.Silence();
    rig.Run(30);
    for (std::size_t k = 0; k < meter.rects.size(); ++k)
        EXPECT_FLOAT_EQ(meter.rects[k]->ScaleY(), 1.0f) << "bar " << k;
}
struct SourceCase
{
    const char* name;
    int blockFrames;
    bool recorder;
    std::size_t values; // what the meter reads each frame
};

class MeterSource : public ::testing::TestWithParam<SourceCase>
{
};

// The meter reads the recorder's last block when there is a recorder and its blocks fill the bands;
// blocks too short for that (a small device buffer) are joined from the recent mix, so the meter
// moves with every buffer size.
TEST_P(MeterSource, ReadsAWholeBlockOfTheMixWhateverTheDevicesBufferSize)
{
    const SourceCase c = GetParam();
    test::VisualRig rig({.blockFrames = c.blockFrames, .recorder = c.recorder});
    VisualizerFreq& meter = rig.Meter();
    rig.Play(test::ConstantClip(48000, 0.5f));
    rig.Run(10);
    EXPECT_EQ(meter.audioLevels.size(), c.values);
    EXPECT_GT(meter.rects[15]->ScaleY(), 1.0f);
    EXPECT_TRUE(
        std::all_of(meter.audioLevels.begin(), meter.audioLevels.end(), [](float v) { return v == 0.5f; }));
}

INSTANTIATE_TEST_SUITE_P(Buffers, MeterSource,
                         ::testing::Values(SourceCase{"Recorder 1024 frames", 1024, true, 2048},
                                           SourceCase{"Recorder 256 frames", 256, true, 512},
                                           SourceCase{"Recorder 64 frames", 64, true, 512},
                                           SourceCase{"No recorder 64 frames", 64, false, 512},
                                           SourceCase{"No recorder 1024 frames", 1024, false, 2048}),
                         [](const auto& info) { return test::CaseName(info.param.name); });
} // namespace
} // namespace wf
