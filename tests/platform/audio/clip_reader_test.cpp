// The one clip reader: frame for frame, interpolated at a rate, looping, across channel layouts,
// fading, and the same result whatever blocks it is read in.
#include "platform/audio/clip_reader.h"
#include "platform/audio/mix_kernels.h"
#include "support/case_name.h"
#include "support/offline_audio.h"

#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
// A reader of `clip`'s values.
ClipReader ReaderOf(const AudioClip& clip, double rate = 1.0, double position = 0.0)
{
    return ClipReader(clip.Samples()->data(), clip.Frames(), clip.Channels(), rate, position);
}

TEST(ClipReader, AddsFrameForFrameAndSaysWhenItRanOffTheEnd)
{
    const auto clip = test::RampClip(1000);
    ClipReader reader = ReaderOf(*clip);
    std::vector<float> out(1300 * 2, 0.5f); // the reader adds to what is there
    std::vector<bool> reading;
    for (int from = 0; from < 1300; from += 256)
        reading.push_back(reader.AddTo(out.data() + from * 2, std::min(256, 1300 - from), 2));
    // The end falls inside the fourth block: that block and every later one say so.
    EXPECT_EQ(reading, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_FALSE(reader.IsReading());
    for (int f = 0; f < 1300; ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f + c)],
                      0.5f + (f < 1000 ? static_cast<float>(f + 1) : 0.0f))
                << "frame " << f << " channel " << c;
}

TEST(ClipReader, InterpolatesBetweenFramesAndIntoSilenceAfterTheLast)
{
    const auto clip = test::RampClip(4, 1); // 1 2 3 4
    ClipReader reader = ReaderOf(*clip, 0.5);
    std::vector<float> out(10, 0.0f);
    EXPECT_FALSE(reader.AddTo(out.data(), 10, 1));
    EXPECT_EQ(out, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 2.0f, 0.0f, 0.0f}));

    // Looping, the last frame leads back into the first.
    ClipReader looping = ReaderOf(*clip, 0.5, 2.0);
    looping.SetLoop(true);
    std::vector<float> loopOut(8, 0.0f);
    EXPECT_TRUE(looping.AddTo(loopOut.data(), 8, 1));
    EXPECT_EQ(loopOut, (std::vector<float>{3.0f, 3.5f, 4.0f, 2.5f, 1.0f, 1.5f, 2.0f, 2.5f}));
    EXPECT_TRUE(looping.IsReading());
}

TEST(ClipReader, LoopingStartsOverWithoutAGap)
{
    const auto clip = test::RampClip(100);
    ClipReader reader = ReaderOf(*clip);
    reader.SetLoop(true);
    std::vector<float> out(1000 * 2, 0.0f);
    for (int from = 0; from < 1000; from += 333)
        ASSERT_TRUE(reader.AddTo(out.data() + from * 2, std::min(333, 1000 - from), 2));
    for (int f = 0; f < 1000; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], static_cast<float>(f % 100 + 1)) << f;
}

TEST(ClipReader, FewerClipChannelsRepeatTheLastAndExtraOnesAreLeftOut)
{
    const auto mono = test::RampClip(8, 1);
    ClipReader toStereo = ReaderOf(*mono);
    std::vector<float> stereo(8 * 2, 0.0f);
    toStereo.AddTo(stereo.data(), 8, 2);
    for (int f = 0; f < 8; ++f)
    {
        EXPECT_EQ(stereo[static_cast<std::size_t>(2 * f)], static_cast<float>(f + 1));
        EXPECT_EQ(stereo[static_cast<std::size_t>(2 * f + 1)], static_cast<float>(f + 1));
    }

    std::vector<float> values{1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f};
    ClipReader toMono(values.data(), 3, 2);
    std::vector<float> out(3, 0.0f);
    toMono.AddTo(out.data(), 3, 1);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(ClipReader, WriteToReplacesTheBlockAndSilencesWhatLiesBeyondTheEnd)
{
    const auto clip = test::RampClip(3, 1);
    ClipReader reader = ReaderOf(*clip);
    std::vector<float> out(5, 9.0f);
    EXPECT_FALSE(reader.WriteTo(out.data(), 5, 1));
    EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 0.0f}));
}

TEST(ClipReader, WithoutAClipItAddsNothing)
{
    std::vector<float> out(64, 0.25f);
    ClipReader none;
    EXPECT_FALSE(none.IsReading());
    EXPECT_FALSE(none.AddTo(out.data(), 32, 2));

    const auto clip = test::RampClip(100);
    ClipReader cleared = ReaderOf(*clip);
    cleared.Clear();
    EXPECT_FALSE(cleared.AddTo(out.data(), 32, 2));
    EXPECT_EQ(out, std::vector<float>(64, 0.25f));
    EXPECT_FALSE(ClipReader(nullptr, 100, 2).IsReading());
}

TEST(ClipReader, NonsenseRatesAndPositionsReadFromTheStartFrameForFrame)
{
    const auto clip = test::RampClip(10, 1);
    ClipReader reader = ReaderOf(*clip, -2.0, -5.0);
    EXPECT_EQ(reader.Rate(), 1.0);
    EXPECT_EQ(reader.Position(), 0.0);
    std::vector<float> out(3, 0.0f);
    reader.AddTo(out.data(), 3, 1);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(ClipReader, FadesInAStraightLineAndLandsExactlyOnItsGain)
{
    std::vector<float> ones(100, 1.0f);
    ClipReader reader(ones.data(), 100, 1);
    reader.FadeTo(0.0f, 4);
    EXPECT_TRUE(reader.IsFading());
    std::vector<float> out(6, 0.0f);
    EXPECT_TRUE(reader.AddTo(out.data(), 6, 1));
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_TRUE(reader.IsSilent());
    EXPECT_EQ(reader.Position(), 6.0); // a silent reader still moves on

    reader.FadeTo(1.0f, 2);
    EXPECT_FALSE(reader.IsSilent());
    std::vector<float> in(3, 0.0f);
    reader.AddTo(in.data(), 3, 1);
    EXPECT_EQ(in, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(reader.IsFading());

    // Over many frames the rounding of the steps never leaves a trace after the fade.
    reader.FadeTo(0.0f, 77);
    std::vector<float> longer(80, 0.0f);
    reader.AddTo(longer.data(), 80, 1);
    EXPECT_GT(longer[76], 0.0f);
    EXPECT_EQ(longer[77], 0.0f);
}

// A fade read frame for frame through the clip's own channels: every frame at the gain of its own
// step, up to the clip's end inside the block, where the gain stops where it got to.
TEST(ClipReader, AFadeFrameForFrameGivesEachFrameItsStepsGain)
{
    constexpr int kFrames = 50;
    std::vector<float> values(2 * kFrames);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.9f - 0.013f * static_cast<float>(i);
    ClipReader reader(values.data(), kFrames, 2);
    std::vector<float> skipped(10, 0.0f);
    reader.AddTo(skipped.data(), 5, 2);
    reader.FadeTo(0.3f, 37);
    std::vector<float> out(120, 0.5f);
    EXPECT_FALSE(reader.AddTo(out.data(), 60, 2));

    std::vector<float> expected(120, 0.5f);
    float gain = 1.0f;
    const float step = (0.3f - 1.0f) / 37.0f;
    int left = 37;
    for (int f = 0; f < kFrames - 5; ++f)
    {
        for (int c = 0; c < 2; ++c)
            expected[static_cast<std::size_t>(2 * f + c)] += values[static_cast<std::size_t>(2 * (f + 5) + c)] * gain;
        if (left > 0) gain = --left > 0 ? gain + step : 0.3f;
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(reader.Position(), static_cast<double>(kFrames));
    EXPECT_EQ(reader.Gain(), 0.3f);
}

struct PiecesCase
{
    double rate;
    double position;
    bool loop;
    int fadeOut = 0; // frames of a fade to silence from the start, 0 for none
};

class ClipReaderPieces : public testing::TestWithParam<PiecesCase>
{
};

// However a block is cut up (one frame at a time, odd sizes, device blocks), the values and the end
// come out the same as in one go: the rate-1 runs and the interpolated path meet without a seam.
TEST_P(ClipReaderPieces, ReadInPiecesGiveTheSameValuesAsInOneGo)
{
    const auto c = GetParam();
    const auto clip = test::SineClip(441.0, 1000);
    constexpr int kFrames = 3000;

    ClipReader whole = ReaderOf(*clip, c.rate, c.position);
    whole.SetLoop(c.loop);
    whole.FadeTo(c.fadeOut > 0 ? 0.0f : 1.0f, c.fadeOut);
    std::vector<float> expected(kFrames * 2, 0.0f);
    const bool wholeReading = whole.AddTo(expected.data(), kFrames, 2);

    for (int piece : {1, 7, 256, 999})
    {
        ClipReader reader = ReaderOf(*clip, c.rate, c.position);
        reader.SetLoop(c.loop);
        reader.FadeTo(c.fadeOut > 0 ? 0.0f : 1.0f, c.fadeOut);
        std::vector<float> out(kFrames * 2, 0.0f);
        bool reading = true;
        for (int from = 0; from < kFrames; from += piece)
            reading = reader.AddTo(out.data() + from * 2, std::min(piece, kFrames - from), 2);
        EXPECT_EQ(out, expected) << "pieces of " << piece;
        EXPECT_EQ(reading, wholeReading) << "pieces of " << piece;
        EXPECT_EQ(reader.Position(), whole.Position()) << "pieces of " << piece;
    }
}

// A voice sums its hits' straight runs in one pass: read that way wherever the reader offers one
// (and through AddTo where it declines: fades, other rates, a loop's turn), the values, the end and the
// position are exactly those of AddTo.
TEST_P(ClipReaderPieces, StraightRunsAddWhatAddToAdds)
{
    const auto c = GetParam();
    const auto clip = test::SineClip(441.0, 1000);
    constexpr int kFrames = 3000;
    for (int piece : {7, 256, 999})
    {
        ClipReader added = ReaderOf(*clip, c.rate, c.position), taken = added;
        for (ClipReader* reader : {&added, &taken})
        {
            reader->SetLoop(c.loop);
            reader->FadeTo(c.fadeOut > 0 ? 0.0f : 1.0f, c.fadeOut);
        }
        std::vector<float> expected(kFrames * 2, 0.25f), out = expected;
        for (int from = 0; from < kFrames; from += piece)
        {
            const int frames = std::min(piece, kFrames - from);
            const bool addedReading = added.AddTo(expected.data() + from * 2, frames, 2);
            const float* values = nullptr;
            int count = 0;
            bool takenReading;
            if (taken.TakeStraightRun(frames, 2, values, count))
            {
                AddSumsInto(out.data() + from * 2, &values, &count, 1);
                takenReading = taken.IsReading();
            }
            else
                takenReading = taken.AddTo(out.data() + from * 2, frames, 2);
            ASSERT_EQ(takenReading, addedReading) << "pieces of " << piece << ", frame " << from;
            ASSERT_EQ(taken.Position(), added.Position()) << "pieces of " << piece << ", frame " << from;
        }
        EXPECT_EQ(out, expected) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndStarts, ClipReaderPieces,
                         testing::Values(PiecesCase{1.0, 0.0, false}, PiecesCase{1.0, 0.0, true},
                                         PiecesCase{1.0, 10.5, false}, PiecesCase{0.5, 0.0, false},
                                         PiecesCase{0.75, 3.0, true}, PiecesCase{2.0, 0.0, true},
                                         PiecesCase{44100.0 / 48000.0, 0.0, false},
                                         PiecesCase{1.0, 0.0, false, 1500}, PiecesCase{0.75, 3.0, true, 700}),
                         [](const auto& info)
                         {
                             return "Rate" + test::NumberName(info.param.rate) + "_From" +
                                    test::NumberName(info.param.position) +
                                    (info.param.loop ? "_Looping" : "") +
                                    (info.param.fadeOut > 0 ? "_FadingOut" : "");
                         });
} // namespace
} // namespace wf
