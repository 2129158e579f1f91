#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
TEST(AudioClip, CreateRejectsImpossibleShapes)
{
    EXPECT_EQ(AudioClip::Create("x", -1, 2, 48000), nullptr);
    EXPECT_EQ(AudioClip::Create("x", 10, 0, 48000), nullptr);
    EXPECT_EQ(AudioClip::Create("x", 10, 2, 0), nullptr);
    EXPECT_EQ(AudioClip::FromValues("x", {1, 2, 3}, 2, 48000), nullptr); // half a frame

    const auto clip = AudioClip::Create("Kick", 100, 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Kick");
    EXPECT_EQ(clip->Frames(), 100);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Samples()->size(), 200u);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 100.0 / 44100.0);
}

TEST(AudioClip, ReadAndWriteStayInsideTheClip)
{
    auto clip = AudioClip::Create("x", 4, 2, 48000);
    const std::vector<float> values{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(clip->SetData(values, 2)); // frames 2 and 3 only: the rest does not fit
    EXPECT_EQ(*clip->Samples(), (ClipValues{0, 0, 0, 0, 1, 2, 3, 4}));

    std::vector<float> out(3, -1.0f);
    ASSERT_TRUE(clip->GetData(out, 3));
    EXPECT_EQ(out, (std::vector<float>{3, 4, -1})); // only what the clip holds is copied

    EXPECT_FALSE(clip->SetData(values, 5));
    EXPECT_FALSE(clip->GetData(out, -1));
}

TEST(AudioClip, WritingKeepsTheValuesAPlayerHolds)
{
    auto clip = AudioClip::FromValues("x", {1, 1, 1, 1}, 2, 48000);
    const ClipSamples held = clip->Samples(); // what a playing source would hold
    const std::vector<float> values{9, 9};
    clip->SetData(values, 0);
    EXPECT_EQ(*held, (ClipValues{1, 1, 1, 1}));
    EXPECT_EQ(*clip->Samples(), (ClipValues{9, 9, 1, 1}));
}

// The whole numbers of a 16-bit sound stay beside its values only while they still match: they are
// kept when their count matches, and gone once any value is written, whether or not a player holds
// the old values (which keep their own, alive with them).
TEST(AudioClip, WholeNumbersLastUntilTheValuesChange)
{
    const ClipWholes wholes{16384, -16384, 0, -32768};
    const ClipValues values{0.5f, -0.5f, 0.0f, -1.0f};
    EXPECT_EQ(AudioClip::FromValues("x", values, 2, 48000)->Wholes(), nullptr);
    EXPECT_EQ(AudioClip::FromValues("x", values, 2, 48000, {1, 2})->Wholes(), nullptr);

    for (const bool held : {false, true})
    {
        auto clip = AudioClip::FromValues("x", values, 2, 48000, wholes);
        ASSERT_NE(clip->Wholes(), nullptr);
        EXPECT_TRUE(std::equal(wholes.begin(), wholes.end(), clip->Wholes()));
        const std::int16_t* before = clip->Wholes();
        ClipSamples player = held ? clip->Samples() : nullptr;
        const std::vector<float> nine{0.25f};
        clip->SetData(nine, 0);
        EXPECT_EQ(clip->Wholes(), nullptr) << "held " << held;
        if (held)
        {
            clip.reset();
            // The player's values, and the whole numbers beside them, are still there.
            EXPECT_EQ(*player, values);
            EXPECT_TRUE(std::equal(wholes.begin(), wholes.end(), before));
        }
    }
}
} // namespace
} // namespace wf
