/*
 * Checks the clip cutting functions against small stereo clips whose every value is known. One
 * group of cases cuts by position, where positions count single values and not frames, and
 * compares the result with a ramp that tells which frame each value came from. The other group
 * cuts silence from the ends and compares the values left. Results are read through Samples(), and
 * the tests share nothing but the two ramp helpers.
 */
#include "recording/clip_tools.h"
#include "support/offline_audio.h"

#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
// Stereo frames f (left f + 1, right −(f + 1)): a cut inside a frame would show as a swapped sign.
ClipPtr StereoRamp(int frames)
{
    std::vector<float> values;
    for (int f = 0; f < frames; ++f)
    {
        values.push_back(static_cast<float>(f + 1));
        values.push_back(-static_cast<float>(f + 1));
    }
    return AudioClip::FromValues("Audio Recording (3)", std::move(values), 2, 48000);
}

// The first frame's left value and the frame count; the frames between must follow on.
void ExpectFrames(const ClipPtr& clip, int firstFrame, int frames)
{
    // An ASSERT in a helper leaves only the helper, so after a bad clip the caller's loop still
    // goes on to its next case.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Audio Recording (3)");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 48000);
    ASSERT_EQ(clip->Frames(), frames);
    const auto& v = *clip->Samples();
    ASSERT_EQ(v.size(), static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f)
    {
        // Ramp values start at 1, so with firstFrame 2 the first left value must be 3 and the
        // right one -3.
        ASSERT_EQ(v[2 * static_cast<std::size_t>(f)], static_cast<float>(firstFrame + f + 1))
            << "frame " << f;
        ASSERT_EQ(v[2 * static_cast<std::size_t>(f) + 1], -static_cast<float>(firstFrame + f + 1))
            << "frame " << f;
    }
}

TEST(ClipTools, TrimsAndCropsFallOnWholeFrames)
{
    // Positions round down to a frame: an end at 9 keeps 9 / 2 = 4 frames, and a crop from 3 to 15
    // runs from frame 1 up to frame 7, which is 6 frames.
    const auto clip = StereoRamp(10); // 20 values
    const struct
    {
        const char* what;
        ClipPtr result;
        int firstFrame;
        int frames;
    } cases[] = {
        {"end at a frame boundary", TrimEndOfAudioClip(clip, 8), 0, 4},
        {"end inside a frame keeps the frames before", TrimEndOfAudioClip(clip, 9), 0, 4},
        {"end past the clip", TrimEndOfAudioClip(clip, 99), 0, 10},
        {"end before the clip", TrimEndOfAudioClip(clip, -5), 0, 0},
        {"front at a frame boundary", TrimFrontOfAudioClip(clip, 4), 2, 8},
        {"front inside a frame starts at that frame", TrimFrontOfAudioClip(clip, 5), 2, 8},
        {"front past the clip", TrimFrontOfAudioClip(clip, 40), 10, 0},
        {"crop of the whole clip", CropClip(clip, 0, 20), 0, 10},
        {"crop on odd markers", CropClip(clip, 3, 15), 1, 6},
        {"crossed markers", CropClip(clip, 14, 6), 7, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With 0 frames expected no value is compared, so firstFrame has no effect in those rows;
        // name, channels and rate must still survive.
        ExpectFrames(c.result, c.firstFrame, c.frames);
    }
}

TEST(ClipTools, SilenceIsFoundByMagnitudeOnBothSigns)
{
    // Only whole silent frames go. In the first row frame 1 is {0, 0.3}: its left zero stays
    // because the right value is sound. Zeros between sounds stay too, as the third row shows.
    const struct
    {
        const char* what;
        std::vector<float> values; // stereo
        ClipValues expected;
    } cases[] = {
        {"leading and trailing zeros", {0, 0, 0, 0.3f, 0.2f, 0, 0, 0}, {0, 0.3f, 0.2f, 0}},
        {"a negative start is sound", {0, 0, -0.5f, 0.1f, 0, 0}, {-0.5f, 0.1f}},
        {"a negative end is sound", {0, 0, 0.4f, 0, 0, -0.2f, 0, 0}, {0.4f, 0, 0, -0.2f}},
        {"sound in the right channel only", {0, 0, 0, -0.7f, 0, 0}, {0, -0.7f}},
        {"nothing silent", {0.1f, -0.1f, 0.2f, -0.2f}, {0.1f, -0.1f, 0.2f, -0.2f}},
    };
    for (const auto& c : cases)
    {
        const ClipPtr clip = AudioClip::FromValues("x", c.values, 2, 48000);
        const auto trimmed = RemoveSilenceFromEndOfAudioClip(RemoveSilenceFromFrontOfAudioClip(clip));
        ASSERT_TRUE(trimmed) << c.what;
        EXPECT_EQ(*trimmed->Samples(), c.expected) << c.what;
    }
}

TEST(ClipTools, AllSilentClipIsReturnedAsItIs)
{
    const ClipPtr silent = AudioClip::FromValues("x", std::vector<float>(64, 0.0f), 2, 48000);
    // Pointers are compared here: a clip with no sound in it comes back as the same object, not as
    // an empty clip.
    EXPECT_EQ(RemoveSilenceFromFrontOfAudioClip(silent), silent);
    EXPECT_EQ(RemoveSilenceFromEndOfAudioClip(silent), silent);
    EXPECT_EQ(RemoveSilenceFromFrontOfAudioClip(nullptr), nullptr);
}

TEST(ClipTools, ThresholdCountsQuietValuesAsSilence)
{
    // With 0.01 as the limit, the first and last frames are quiet in both channels and go; the 0.0
    // beside 0.5 stays with its frame.
    const ClipPtr clip = AudioClip::FromValues("x", {0.001f, -0.001f, 0.5f, 0.0f, -0.002f, 0.0f}, 2, 48000);
    const auto trimmed =
        RemoveSilenceFromEndOfAudioClip(RemoveSilenceFromFrontOfAudioClip(clip, 0.01f), 0.01f);
    EXPECT_EQ(*trimmed->Samples(), (ClipValues{0.5f, 0.0f}));
}
} // namespace
} // namespace wf
