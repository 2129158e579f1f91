#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(*clip->Samples(), (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4}));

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
    EXPECT_EQ(*held, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(*clip->Samples(), (std::vector<float>{9, 9, 1, 1}));
}
} // namespace
} // namespace wf
