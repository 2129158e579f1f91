// Where steps land: onsets to the frame for every step count, tempo and device block size; a step is
// a sixteenth note whatever the count, so groups of different lengths stay together.
#include "support/case_name.h"
#include "support/offline_audio_log.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wf
{
namespace
{
using test::VoiceRig;

// A sixteenth note in frames at 48 kHz.
double SixteenthAt(int bpm) { return 48000.0 * 60.0 / (bpm * 4.0); }

struct TimingCase
{
    int steps;
    float timeFactor; // as the pattern store writes it for this step count (trunc(steps × 3.75))
    int bpm;
    int blockFrames;
};

class StepTiming : public testing::TestWithParam<TimingCase>
{
};

TEST_P(StepTiming, EveryOnsetLandsOnTheFrameAfterItsStep)
{
    const auto c = GetParam();
    VoiceRig rig(c.blockFrames);
    Sequencer::Settings settings;
    settings.clip = test::ImpulseClip(64);
    settings.signatureLo = c.steps;
    settings.bpm = c.bpm;
    auto& voice = rig.AddVoice(settings);
    voice.TiME_FACTOR = c.timeFactor;
    for (auto& step : voice.sequence)
        step = true;
    rig.Frames(2);
    ASSERT_TRUE(voice.IsReady());
    rig.Render(1000); // start away from frame 0
    const std::int64_t start = rig.Clock();
    voice.Play();

    // Step k is due at start + k × P with P a sixteenth note, whatever the time factor; it fires at
    // the first frame reaching that moment and its hit sounds from the next frame.
    const double tick = SixteenthAt(c.bpm);
    const int count = 40;
    const auto out = rig.Render(static_cast<std::int64_t>(tick * count) + 10);
    const auto onsets = test::Impulses(out, start);
    ASSERT_GE(onsets.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        const auto due = static_cast<std::int64_t>(std::ceil(static_cast<double>(start) + k * tick - 1e-6));
        ASSERT_EQ(onsets[static_cast<std::size_t>(k)], due + 1) << "step " << k << ", tick " << tick;
    }
    // The long-run rate is exact: forty steps span forty ticks, to the frame.
    EXPECT_NEAR(static_cast<double>(onsets[count - 1] - onsets[0]), (count - 1) * tick, 1.0);
}

std::string TimingName(const testing::TestParamInfo<TimingCase>& info)
{
    return "Steps" + std::to_string(info.param.steps) + "_Bpm" + std::to_string(info.param.bpm) + "_Block" +
           std::to_string(info.param.blockFrames);
}

// Step counts with the time factors the pattern store writes, at several tempos and block sizes.
INSTANTIATE_TEST_SUITE_P(
    StepCountsAndTempos, StepTiming,
    testing::Values(TimingCase{16, 60.0f, 120, 256}, TimingCase{16, 60.0f, 120, 100},
                    TimingCase{16, 60.0f, 97, 256}, TimingCase{16, 60.0f, 240, 1024},
                    TimingCase{18, 67.0f, 120, 256}, TimingCase{18, 67.0f, 133, 333},
                    TimingCase{64, 240.0f, 120, 256}, TimingCase{64, 240.0f, 71, 64},
                    TimingCase{6, 22.0f, 180, 256}, TimingCase{2, 7.0f, 10, 512},
                    TimingCase{30, 112.0f, 120, 128}),
    TimingName);

// Every even count from 2 to 64, each at three tempos and a block size of its own.
std::vector<TimingCase> EveryEvenCount()
{
    std::vector<TimingCase> cases;
    const int blocks[] = {256, 100, 333, 1024, 64};
    int b = 0;
    for (int steps = 2; steps <= 64; steps += 2)
        for (int bpm : {37, 120, 240})
            cases.push_back({steps, std::trunc(static_cast<float>(steps) * 60.0f * 0.0625f), bpm, blocks[b++ % 5]});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(EveryEvenCount, StepTiming, testing::ValuesIn(EveryEvenCount()), TimingName);

// A one-frame impulse in one channel only, so two voices can share a stereo mix.
std::shared_ptr<AudioClip> ImpulseIn(int channel)
{
    std::vector<float> values(2 * 16, 0.0f);
    values[static_cast<std::size_t>(channel)] = 1.0f;
    return AudioClip::FromValues("impulse", std::move(values), 2, 48000);
}

TEST(StepTiming, GroupsOfFourteenAndSixteenStepsStayTogetherForAHundredLoops)
{
    VoiceRig rig;
    auto& fourteen = rig.AddPatternVoice(ImpulseIn(0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    auto& sixteen = rig.AddPatternVoice(ImpulseIn(1), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    fourteen.signatureLo = 14;
    fourteen.TiME_FACTOR = 52.0f; // trunc(14 × 3.75), as the pattern store writes it
    rig.Frames(2);
    fourteen.Play();
    sixteen.Play();

    // A hundred loops of sixteen steps, rendered a loop at a time.
    constexpr int kLoops = 100;
    const auto loop = static_cast<std::int64_t>(SixteenthAt(120) * 16);
    std::vector<std::int64_t> left;
    std::vector<std::int64_t> right;
    for (int l = 0; l < kLoops; ++l)
    {
        const auto offset = rig.Clock();
        const auto out = rig.Render(loop);
        for (auto onset : test::FindOnsets(out, 2, 0, 0.5f, 1))
            left.push_back(onset + offset);
        for (auto onset : test::FindOnsets(out, 2, 1, 0.5f, 1))
            right.push_back(onset + offset);
    }
    ASSERT_EQ(left.size(), static_cast<std::size_t>(kLoops * 16));
    EXPECT_EQ(left, right); // every step of both on the same frame
    EXPECT_EQ(left.back() - left.front(), static_cast<std::int64_t>(SixteenthAt(120)) * (kLoops * 16 - 1));
    // Both counted the same 1600 steps: 100 loops of sixteen, 114 loops of fourteen and 4 steps.
    EXPECT_EQ(sixteen.CurrentStep(), 16);
    EXPECT_EQ(fourteen.CurrentStep(), 4);
}

struct BadCountCase
{
    int written;
    int played;
};

class StepCountRounding : public testing::TestWithParam<BadCountCase>
{
};

TEST_P(StepCountRounding, PlaysTheNearestEvenCountAndSaysSoOnTheNextFrame)
{
    const auto c = GetParam();
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0});
    rig.Frames(2);
    voice.Play();
    test::CapturedLog log;
    voice.signatureLo = c.written;
    const auto start = rig.Clock();
    // The count played is heard before any frame has run: step 0 comes round after `played` steps.
    const auto out = rig.Render(static_cast<std::int64_t>(SixteenthAt(120) * (c.played + 1)) + 10);
    const auto onsets = test::Impulses(out, start);
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(onsets[1] - onsets[0], static_cast<std::int64_t>(SixteenthAt(120)) * c.played);
    EXPECT_TRUE(log.Lines().empty()); // the audio thread never logs
    rig.Frames(1);
    EXPECT_EQ(voice.signatureLo, c.played);
    EXPECT_EQ(log.Count("Step count " + std::to_string(c.written) + " is not an even count from 2 to 64"), 1);
    rig.Frames(1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Counts, StepCountRounding,
                         testing::Values(BadCountCase{17, 18}, BadCountCase{1, 2}, BadCountCase{0, 2},
                                         BadCountCase{-5, 2}, BadCountCase{63, 64}, BadCountCase{65, 64},
                                         BadCountCase{1000, 64}),
                         [](const auto& info) {
                             return "Written" + test::NumberName(info.param.written) + "_Plays" +
                                    std::to_string(info.param.played);
                         });

TEST(StepTiming, OnsetsDoNotDependOnTheDeviceBlockSize)
{
    std::vector<std::vector<std::int64_t>> results;
    for (int block : {32, 256, 441, 1024, 4096})
    {
        VoiceRig rig(block);
        auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0, 3, 5, 6, 11, 15});
        voice.signatureLo = 18;
        voice.TiME_FACTOR = 67.0f;
        voice.bpm = 131;
        rig.Frames(2);
        voice.Play();
        results.push_back(test::Impulses(rig.Render(400000)));
    }
    ASSERT_GT(results[0].size(), 20u);
    for (const auto& r : results)
        EXPECT_EQ(r, results[0]);
}

TEST(StepTiming, StereoHitStartsInEveryChannelOnTheSameFrame)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::RampClip(100), {0, 1, 2, 3});
    rig.Frames(2);
    voice.Play();
    const auto out = rig.Render(6000 * 4);
    for (std::int64_t onset : {1, 6001, 12001, 18001})
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(out[static_cast<std::size_t>((onset - 1) * 2 + c)], 0.0f) << onset;
            EXPECT_EQ(out[static_cast<std::size_t>(onset * 2 + c)], 1.0f) << onset;
            EXPECT_EQ(out[static_cast<std::size_t>((onset + 99) * 2 + c)], 100.0f) << onset;
        }
}

TEST(StepTiming, FirstStepAfterAStopIsStepZeroAtThePlayMoment)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0, 5});
    rig.Frames(2);
    voice.Play();
    rig.Render(6000 * 7 + 123);
    EXPECT_EQ(voice.CurrentStep(), 8);
    voice.Stop();
    EXPECT_EQ(voice.CurrentStep(), 0);
    EXPECT_FALSE(voice.IsReady()); // the stop let go of the clip data

    rig.Render(777);
    const auto start = rig.Clock();
    voice.Play();
    EXPECT_TRUE(voice.IsReady());
    const auto out = rig.Render(256);
    EXPECT_EQ(voice.CurrentStep(), 1);
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{start + 1}));
}

TEST(StepTiming, WrapsAtTheStepCountAndIgnoresLaterEntries)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {3});
    for (int s = 16; s < 64; ++s)
        voice.sequence[static_cast<std::size_t>(s)] = true;
    rig.Frames(2);
    voice.Play();
    std::vector<int> steps;
    for (int block = 0; block < 18; ++block)
    {
        rig.Render(6000);
        steps.push_back(voice.CurrentStep());
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2}));
    voice.Stop();
    voice.Play();
    const auto out = rig.Render(6000 * 32);
    // Only step 3 sounds, once per 16-step loop.
    const auto start = rig.Clock() - 6000 * 32;
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{start + 18001, start + 114001}));
}

TEST(StepTiming, ANewStepCountTakesEffectAtTheNextStep)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0});
    rig.Frames(2);
    voice.Play();
    rig.Render(6000 * 10 + 10); // step 10 fired
    EXPECT_EQ(voice.CurrentStep(), 11);
    voice.signatureLo = 8; // the voice is beyond the new count: it wraps to step 0 next
    const auto start = rig.Clock();
    const auto out = rig.Render(6000);
    EXPECT_EQ(voice.CurrentStep(), 1);
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{6000 * 11 + 1}));
}
} // namespace
} // namespace wf
