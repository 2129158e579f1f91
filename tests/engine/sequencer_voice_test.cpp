// What a voice sounds like: tails, mute, seek, pause, clip changes, pitch, volume and events.
#include "engine/voice_effects.h"
#include "voice_rig.h"
#include "support/case_name.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wf
{
namespace
{
using test::VoiceRig;
constexpr std::int64_t kStep = 6000; // 16 steps at 120 bpm and 48 kHz
// The click-free fade of a stop, pause, mute, change of sound or cut hit, in frames at 48 kHz.
const auto kFade = static_cast<std::int64_t>(std::lround(48000.0 * Sequencer::kClickFadeSeconds));

// The number of hits sounding a quarter into each step that `out` holds.
std::vector<int> HitsPerStep(const std::vector<float>& out, float level)
{
    std::vector<int> hits;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(out.size()) / 2 / kStep; ++k)
        hits.push_back(static_cast<int>(std::lround(out[static_cast<std::size_t>((k * kStep + kStep / 4) * 2)] / level)));
    return hits;
}

struct TailCase
{
    int maxTails;
    std::vector<int> hits;
};

class Tails : public testing::TestWithParam<TailCase>
{
};

// Hits of 4.5 steps on every step: how many sound at once shows which tails were kept.
TEST_P(Tails, KeepAtMostTheirLimitAndCutTheHitWhenFull)
{
    const auto& c = GetParam();
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ConstantClip(kStep * 9 / 2, 0.1f), {}, c.maxTails);
    for (auto& step : voice.sequence)
        step = true;
    rig.Frames(2);
    voice.Play();
    int most = 0;
    std::vector<float> out;
    for (int k = 0; k < 10; ++k)
    {
        auto part = rig.Render(kStep);
        out.insert(out.end(), part.begin(), part.end());
        most = std::max(most, voice.SoundingTails());
    }
    EXPECT_EQ(HitsPerStep(out, 0.1f), c.hits);
    EXPECT_LE(most, std::max(0, c.maxTails));
}

// With one or two tails the first hit is dropped (the list comes into being with it); with two, a
// step where two tails still sound cuts the current hit, so three hits sound at most.
INSTANTIATE_TEST_SUITE_P(Limits, Tails,
                         testing::Values(TailCase{0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                                         TailCase{-1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                                         TailCase{1, {1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
                                         TailCase{2, {1, 1, 2, 3, 3, 3, 3, 3, 3, 3}}),
                         [](const auto& info) { return "MaxTails" + test::NumberName(info.param.maxTails); });

TEST(Tails, WithoutTailsAnOffStepCutsTheHitToo)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ConstantClip(kStep * 3, 0.1f), {0});
    rig.Frames(2);
    voice.Play();
    const auto out = rig.Render(kStep * 2);
    EXPECT_FLOAT_EQ(out[(kStep / 2) * 2], 0.1f);
    // The cut fades over a few milliseconds instead of dropping to silence in one frame.
    EXPECT_NEAR(out[static_cast<std::size_t>((kStep + kFade / 2) * 2)], 0.05f, 0.001f);
    EXPECT_EQ(test::Peak(out, 2, 0, kStep + 1 + kFade, kStep * 2), 0.0f);
}

TEST(Tails, AStopEmptiesThemAndTheFirstTailAfterwardsIsDropped)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ConstantClip(kStep * 3, 0.1f), {0, 1, 2, 3}, 2);
    rig.Frames(2);
    voice.Play();
    rig.Render(kStep * 3 + 10);
    EXPECT_EQ(voice.SoundingTails(), 2);
    voice.Stop();
    EXPECT_EQ(voice.SoundingTails(), 0);
    voice.Play();
    const auto out = rig.Render(kStep * 3);
    // Step 0's hit is dropped at step 1, step 1's is kept at step 2.
    EXPECT_EQ(HitsPerStep(out, 0.1f), (std::vector<int>{1, 1, 2}));
}

TEST(Mute, KeepsTheStepClockAndRestartsTheHitWhenLifted)
{
    VoiceRig rig;
    auto& muted = rig.AddPatternVoice(test::RampClip(kStep * 2), {0, 1, 2, 3, 4, 5, 6, 7});
    auto& other = rig.AddPatternVoice(test::ImpulseClip(16), {});
    rig.Frames(2);
    muted.SET_VOLUME(15);
    muted.Play();
    other.Play();
    rig.Render(kStep + 100);
    muted.Mute(true);
    EXPECT_TRUE(muted.isMuted);
    for (int i = 0; i < 5; ++i)
    {
        // Silent once the mute has faded the sound out.
        EXPECT_EQ(test::Peak(rig.Render(kStep / 2 + 7), 2, 0, i == 0 ? kFade : 0, kStep / 2 + 7), 0.0f);
        EXPECT_EQ(muted.CurrentStep(), other.CurrentStep());
    }
    muted.Mute(false);
    // The step fired while muted restarts from its first value at the next block (the volume and the
    // sound fade back in within that block).
    const auto out = rig.Render(256);
    EXPECT_FLOAT_EQ(out[2 * 255], 256.0f * 0.99f);
    EXPECT_EQ(muted.CurrentStep(), other.CurrentStep());
}

TEST(Mute, AnAllOffPatternIsSilentButStillCountsSteps)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ConstantClip(100, 0.5f), {});
    int anySteps = 0;
    int beats = 0;
    voice.OnAnyStep = [&] { ++anySteps; };
    voice.OnBeat = [&] { ++beats; };
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    const auto out = rig.Render(kStep * 20);
    EXPECT_EQ(test::Peak(out, 2, 0, 0, kStep * 20), 0.0f);
    EXPECT_EQ(voice.CurrentStep(), 4);
    rig.Frames(1);
    EXPECT_EQ(anySteps, 20);
    EXPECT_EQ(beats, 0);
}

TEST(Events, AreDeliveredOnTheFrameLoopOncePerFiredStep)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0, 4, 8, 12, 13});
    std::vector<int> beatSteps;
    int anySteps = 0;
    voice.OnBeat = [&] { beatSteps.push_back(voice.CurrentStep()); };
    voice.OnAnyStep = [&] { ++anySteps; };
    rig.Frames(2);
    voice.Play();
    rig.Render(kStep * 16);
    EXPECT_TRUE(beatSteps.empty()); // nothing is called on the audio thread
    EXPECT_EQ(voice.PendingBeatEvents(), 5);
    rig.Frames(1);
    EXPECT_EQ(beatSteps.size(), 5u);
    EXPECT_EQ(anySteps, 16);
    EXPECT_EQ(voice.PendingAnyStepEvents(), 0);
    rig.Frames(1);
    EXPECT_EQ(anySteps, 16);
}

struct SeekCase
{
    double percentage;
    int step; // the next step to fire
};

class Seek : public testing::TestWithParam<SeekCase>
{
};

TEST_P(Seek, RestartsTheClipAndMovesTheNextStep)
{
    const auto c = GetParam();
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {});
    voice.sequence[static_cast<std::size_t>(c.step % 16)] = true;
    voice.log = true;
    rig.Frames(2);
    voice.Play();
    rig.Render(kStep * 2 + 1000);
    test::CapturedLog log;
    voice.SetPercentage(c.percentage);
    // The block of the seek is silent for this voice; the clip restarts with the next one.
    const auto seekBlock = rig.Render(256);
    EXPECT_EQ(test::Peak(seekBlock, 2, 0, 0, 256), 0.0f);
    EXPECT_EQ(voice.CurrentStep(), c.step);
    const auto blockStart = rig.Clock();
    const auto out = rig.Render(20000 - blockStart);
    // The clip at once, then the chosen step on the old grid (step 3 was due at 18000).
    EXPECT_EQ(test::Impulses(out, blockStart), (std::vector<std::int64_t>{blockStart, kStep * 3 + 1}));
    EXPECT_EQ(voice.CurrentStep(), c.step % 16 + 1);
    rig.Frames(1);
    EXPECT_EQ(log.Count("Set Percentage: " + std::to_string(c.step) + " (%"), 1);
}

// Halves go to the even step; a seek outside the loop stays at its ends.
INSTANTIATE_TEST_SUITE_P(Percentages, Seek,
                         testing::Values(SeekCase{0.5, 8}, SeekCase{0.0, 0}, SeekCase{2.5 / 16, 2},
                                         SeekCase{3.5 / 16, 4}, SeekCase{0.99, 16}, SeekCase{1.7, 16},
                                         SeekCase{-0.5, 0}),
                         [](const auto& info) {
                             return "At" + test::NumberName(info.param.percentage) + "_ToStep" +
                                    std::to_string(info.param.step);
                         });

TEST(Pause, HoldsTheStepAndPlayGoesOnFromIt)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    rig.Frames(2);
    voice.Play();
    rig.Render(kStep * 5 + 100);
    EXPECT_EQ(voice.CurrentStep(), 6);
    voice.Pause(true);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(test::Peak(rig.Render(kStep * 3), 2, 0, 0, kStep * 3), 0.0f);
    EXPECT_EQ(voice.CurrentStep(), 6);

    voice.Play(); // from the paused step, with the step clock at the present
    const auto start = rig.Clock();
    const auto out = rig.Render(kStep * 2);
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{start + 1, start + kStep + 1}));
    EXPECT_EQ(voice.CurrentStep(), 8);
}

TEST(Pause, ResumingGoesOnWithTheNextStepAndFiresNoneThatFellDueMeanwhile)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {3});
    int anySteps = 0;
    voice.OnAnyStep = [&] { ++anySteps; };
    rig.Frames(2);
    voice.Play();
    rig.Render(kStep * 2 + 100); // steps 0, 1, 2 fired; step 3 is due 5900 frames on
    voice.Pause(true);
    rig.Render(kStep * 4); // four steps' time passes
    voice.Pause(false);
    EXPECT_TRUE(voice.IsPlaying());
    const auto resumed = rig.Clock();
    const auto out = rig.Render(kStep);
    // Step 3 comes as long after the resume as it was due after the pause; nothing fires before it.
    EXPECT_EQ(test::Impulses(out, resumed), (std::vector<std::int64_t>{resumed + kStep - 100 + 1}));
    EXPECT_EQ(voice.CurrentStep(), 4);
    rig.Frames(1);
    EXPECT_EQ(anySteps, 4);
}

TEST(Fades, StopFadesLinearlyAndResetsOnlyAtTheEnd)
{
    VoiceRig rig;
    Sequencer::Settings settings;
    settings.clip = test::ImpulseClip(16);
    settings.signatureLo = 16;
    settings.fadeOutDuration = 0.5f;
    settings.fadeWhen = Sequencer::Flag(Sequencer::FadeTarget::Stop);
    auto& voice = rig.AddVoice(settings);
    rig.Frames(2);
    voice.SET_VOLUME(12);
    voice.Play();
    rig.Render(kStep * 3 + 10);
    voice.Stop();
    std::vector<float> volumes;
    for (int frame = 0; frame < 30; ++frame)
    {
        EXPECT_TRUE(voice.IsPlaying()) << frame;
        EXPECT_EQ(voice.CurrentStep(), 4) << frame;
        rig.Frames(1);
        volumes.push_back(voice.Source()->Volume());
    }
    // 30 frames of 1/60 s: the volume falls by 0.8 / 30 each frame, ending in the stop reset.
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_NEAR(volumes[static_cast<std::size_t>(frame)], 0.8f * (1.0f - (frame + 1) / 30.0f), 1e-4f) << frame;
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.CurrentStep(), 0);
    EXPECT_FALSE(voice.IsReady());
}

TEST(Fades, OnlyTheChosenTransitionsFade)
{
    VoiceRig rig;
    Sequencer::Settings settings;
    settings.clip = test::ImpulseClip(16);
    settings.fadeInDuration = 0.25f;
    settings.fadeOutDuration = 0.25f;
    settings.fadeWhen = Sequencer::Flag(Sequencer::FadeTarget::Play) | Sequencer::Flag(Sequencer::FadeTarget::Mute) |
                        Sequencer::Flag(Sequencer::FadeTarget::UnMute);
    auto& voice = rig.AddVoice(settings);
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Source()->SetVolume(0.0f);

    voice.Play(); // fades in over 15 frames
    rig.Frames(5);
    EXPECT_NEAR(voice.Source()->Volume(), 0.99f / 3.0f, 1e-3f);
    rig.Frames(10);
    EXPECT_FLOAT_EQ(voice.Source()->Volume(), 0.99f);

    voice.Mute(true); // muted only when the fade ends
    rig.Frames(14);
    EXPECT_FALSE(voice.isMuted);
    rig.Frames(1);
    EXPECT_TRUE(voice.isMuted);
    EXPECT_FLOAT_EQ(voice.Source()->Volume(), 0.0f);

    voice.Mute(false); // unmuted at once, louder over the fade
    EXPECT_FALSE(voice.isMuted);
    rig.Frames(15);
    EXPECT_FLOAT_EQ(voice.Source()->Volume(), 0.99f);

    voice.Pause(true); // Pause is not among the fading transitions
    EXPECT_FALSE(voice.IsPlaying());
    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.CurrentStep(), 0);
}

TEST(Fades, APauseFadeHoldsTheVoiceAtItsEnd)
{
    VoiceRig rig;
    Sequencer::Settings settings;
    settings.clip = test::ImpulseClip(16);
    settings.fadeOutDuration = 0.1f;
    settings.fadeInDuration = 0.1f;
    settings.fadeWhen = Sequencer::Flag(Sequencer::FadeTarget::Pause) | Sequencer::Flag(Sequencer::FadeTarget::UnPause);
    auto& voice = rig.AddVoice(settings);
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    voice.Pause(true);
    rig.Frames(5);
    EXPECT_TRUE(voice.IsPlaying());
    rig.Frames(1);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_TRUE(voice.Source()->IsPaused());
    voice.Pause(false);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_FALSE(voice.Source()->IsPaused());
    rig.Frames(6);
    EXPECT_FLOAT_EQ(voice.Source()->Volume(), 0.99f);
}

TEST(Volume, FollowsTheChannelStripScale)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0});
    rig.Frames(2);
    for (const auto& [value, volume] :
         {std::pair{15, 0.99f}, {30, 0.99f}, {0, 0.0f}, {8, 8.0f / 15.0f}, {1, 1.0f / 15.0f}, {-4, 0.0f}})
    {
        voice.SET_VOLUME(value);
        EXPECT_FLOAT_EQ(voice.Source()->Volume(), volume) << value;
    }
    voice.SET_VOLUME(6);
    voice.Mute(true);
    EXPECT_EQ(voice.Source()->Volume(), 0.0f);
    voice.Mute(false);
    EXPECT_FLOAT_EQ(voice.Source()->Volume(), 0.4f); // the remembered unmuted volume
}

TEST(SetBpm, FloorsAtTen)
{
    Sequencer voice;
    for (const auto& [asked, set] : {std::pair{5, 10}, {10, 10}, {11, 11}, {0, 10}, {-3, 10}, {240, 240}})
    {
        voice.SetBpm(asked);
        EXPECT_EQ(voice.bpm, set) << asked;
    }
}

TEST(ClipChange, TailsKeepTheOldSoundUntilTheyEnd)
{
    VoiceRig rig;
    auto first = test::ConstantClip(kStep * 2, 0.5f);
    std::weak_ptr<const ClipValues> firstData = first->Samples();
    auto& voice = rig.AddPatternVoice(first, {0, 1, 2}, 2);
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    rig.Render(kStep * 2 + 100); // step 1's hit is now a tail, step 2 sounds
    first.reset();
    voice.SetAudioClip(test::ConstantClip(kStep * 4, 0.25f));
    // The current hit goes on from the new sound once the old one has faded under it; the tail keeps
    // playing the old one.
    auto out = rig.Render(512);
    EXPECT_FLOAT_EQ(out[0], (0.5f + 0.5f) * 0.99f);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * kFade)], (0.5f + 0.25f) * 0.99f);
    rig.Frames(1);
    EXPECT_FALSE(firstData.expired());
    rig.Render(kStep * 2); // the tail ends
    rig.Frames(1);
    EXPECT_TRUE(firstData.expired()); // released on the frame loop
}

TEST(ClipChange, AShorterClipEndsTheCurrentHitAndNullSilencesTheVoice)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ConstantClip(kStep, 0.5f), {0});
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    rig.Render(3000);
    voice.SetAudioClip(test::ConstantClip(1000, 0.25f));
    // The old sound fades out; the new one is too short to go on from frame 3000.
    const auto out = rig.Render(256);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.99f);
    EXPECT_EQ(test::Peak(out, 2, 0, kFade, 256), 0.0f);
    voice.SetAudioClip(nullptr);
    EXPECT_FALSE(voice.IsReady());
    // Without a sound the voice is silent but keeps stepping, so the step lights go on.
    const int before = voice.CurrentStep();
    EXPECT_EQ(test::Peak(rig.Render(kStep * 16), 2, 0, 0, kStep * 16), 0.0f);
    EXPECT_EQ(voice.CurrentStep(), before);
    EXPECT_EQ(voice.StepsFired(), 17u);
    voice.Stop();
    voice.Play();
    EXPECT_FALSE(voice.IsReady()); // a start with no clip leaves it so
}

TEST(ClipChange, ASoundGivenBackWhilePlayingSoundsOnTheGridWithoutABurst)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::ImpulseClip(16), {0, 4, 8, 12});
    auto& other = rig.AddPatternVoice(test::ImpulseClip(16), {});
    int anySteps = 0;
    voice.OnAnyStep = [&] { ++anySteps; };
    rig.Frames(2);
    voice.Play();
    other.Play();
    rig.Render(kStep + 10);
    voice.SetAudioClip(nullptr);
    rig.Render(kStep * 6);
    EXPECT_EQ(voice.CurrentStep(), other.CurrentStep());
    voice.SetAudioClip(test::ImpulseClip(16));
    const auto start = rig.Clock();
    const auto out = rig.Render(kStep * 2);
    // Step 7 has passed; the next on-step, 8, sounds on its frame and nothing fires before it.
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{kStep * 8 + 1}));
    EXPECT_EQ(voice.CurrentStep(), other.CurrentStep());
    rig.Frames(1);
    EXPECT_EQ(anySteps, 10);
}

struct PitchCase
{
    float pitch;
    std::int64_t frames;
    double hertz;
};

class VoicePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P(VoicePitch, IsTheReadRateOfItsHits)
{
    const auto c = GetParam();
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::SineClip(1000.0, 4800), {0});
    voice.bpm = 10; // a step every 72000 frames
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Source()->SetPitch(c.pitch);
    voice.Play();
    const auto out = rig.Render(40000);
    std::int64_t last = 0;
    for (std::int64_t f = 0; f < 40000; ++f)
        if (std::abs(out[static_cast<std::size_t>(2 * f)]) > 1e-6f)
            last = f;
    EXPECT_NEAR(static_cast<double>(last), static_cast<double>(c.frames), 2.0);
    EXPECT_NEAR(test::ZeroCrossingFrequency(out, 2, 1, 48000.0, 1, c.frames - 4), c.hertz, c.hertz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, VoicePitch,
                         testing::Values(PitchCase{1.0f, 4800, 1000.0}, PitchCase{2.0f, 2400, 2000.0},
                                         PitchCase{0.5f, 9600, 500.0}, PitchCase{0.75f, 6400, 750.0}),
                         [](const auto& info) { return "Pitch" + test::NumberName(info.param.pitch); });

TEST(VoicePitch, OneIsFrameForFrameAndTailsKeepTheirRate)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::RampClip(kStep * 2), {0, 1}, 1);
    voice.sequence[2] = true;
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    auto out = rig.Render(kStep);
    for (std::int64_t f = 1; f < kStep; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], static_cast<float>(f) * 0.99f) << f;
    // Step 1 (the list comes into being) at pitch 1, then step 2's tail keeps that rate while the
    // new hit reads twice as fast.
    rig.Render(kStep);
    voice.Source()->SetPitch(2.0f);
    out = rig.Render(kStep);
    const float tail = static_cast<float>(kStep + 10) * 0.99f;       // step 1's hit, 10 frames on
    const float hit = (1.0f + 2.0f * 9.0f) * 0.99f;                   // step 2's hit, 9 frames on at rate 2
    EXPECT_NEAR(out[static_cast<std::size_t>(2 * 10)], tail + hit, 0.01f);
}

// A voice of a 16-bit sound, whose hits are summed as whole numbers, sounds to the bit like the same
// sound without them (summed as floats in the hits' order): at full scale, with overlapping tails, a
// hit that reads faster, a change of sound with the old one fading under the new, and a stop's fade.
TEST(WholeNumberSounds, SoundToTheBitLikeTheirFloatValues)
{
    const auto sound = [](bool wholes, int frames, int seed)
    {
        ClipWholes whole(static_cast<std::size_t>(2 * frames));
        for (std::size_t i = 0; i < whole.size(); ++i)
            whole[i] = static_cast<std::int16_t>(
                i % 97 == 0 ? -32768 : static_cast<int>(i * static_cast<std::size_t>(seed) % 65536) - 32768);
        ClipValues values(whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            values[i] = static_cast<float>(whole[i]) / 32768.0f;
        return AudioClip::FromValues("sound", std::move(values), 2, 48000, wholes ? whole : ClipWholes{});
    };
    std::vector<float> played[2];
    for (const bool wholes : {false, true})
    {
        VoiceRig rig;
        auto& voice = rig.AddPatternVoice(sound(wholes, static_cast<int>(kStep * 5 / 2), 7919), {0, 1, 2, 3, 5, 6, 7, 9},
                                          4);
        ASSERT_EQ(voice.clip->Wholes() != nullptr, wholes);
        rig.Frames(2);
        voice.SET_VOLUME(15);
        voice.Play();
        auto& out = played[wholes ? 1 : 0];
        const auto take = [&](std::int64_t frames)
        {
            const auto block = rig.Render(frames);
            out.insert(out.end(), block.begin(), block.end());
        };
        take(kStep * 4 + 77);
        voice.Source()->SetPitch(1.5f);
        take(kStep);
        voice.Source()->SetPitch(1.0f);
        take(kStep * 2);
        voice.SetAudioClip(sound(wholes, static_cast<int>(kStep * 3), 104729));
        take(kStep * 3 + 5);
        voice.Stop();
        for (int frame = 0; frame < 10; ++frame)
        {
            rig.Frames(1);
            take(800);
        }
    }
    ASSERT_EQ(played[0].size(), played[1].size());
    EXPECT_EQ(std::memcmp(played[0].data(), played[1].data(), played[0].size() * sizeof(float)), 0);
    EXPECT_GT(*std::max_element(played[1].begin(), played[1].end()), 1.0f); // tails overlap
}

// A row of a 16-bit sound adds its hits straight into the final mix when nothing stands between them
// (no effect on, no room, a still gain, one thread summing in order): that mix is to the bit the one
// of the same rows summed through their blocks on helper threads, across a volume glide, a pan, a
// switched effect, a faster hit, a stop's fade and a float sound's row mixed between.
TEST(StraightIntoTheMix, SoundsToTheBitLikeTheBlocksSummedOnHelpers)
{
    const auto wholeSound = [](int frames)
    {
        ClipWholes whole(static_cast<std::size_t>(2 * frames));
        for (std::size_t i = 0; i < whole.size(); ++i)
            whole[i] = static_cast<std::int16_t>(static_cast<int>(i * 7919 % 65536) - 32768);
        ClipValues values(whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            values[i] = static_cast<float>(whole[i]) / 32768.0f;
        return AudioClip::FromValues("whole", std::move(values), 2, 48000, whole);
    };
    std::vector<float> played[2];
    for (const bool helpers : {false, true})
    {
        VoiceRig rig;
        auto& drums = rig.AddPatternVoice(wholeSound(static_cast<int>(kStep * 3 / 2)), {0, 1, 2, 5, 6, 9, 13}, 4);
        auto& bass = rig.AddPatternVoice(test::SineClip(110.0, static_cast<int>(kStep)), {0, 4, 8}, 2);
        auto& hats = rig.AddPatternVoice(wholeSound(static_cast<int>(kStep / 2)), {0, 2, 4, 6, 8, 10, 12, 14}, 2);
        for (Sequencer* voice : {&drums, &hats})
            ASSERT_TRUE(InstallVoiceEffectUnits(*voice->Source()));
        if (helpers)
        {
            rig.audio.mixer.SetRenderThreads(3);
            rig.audio.mixer.ShareSources(true);
        }
        rig.Frames(2);
        drums.SET_VOLUME(14);
        hats.SET_VOLUME(9);
        for (Sequencer* voice : {&drums, &bass, &hats})
            voice->Play();
        auto& out = played[helpers ? 1 : 0];
        const auto take = [&](std::int64_t frames)
        {
            const auto block = rig.Render(frames);
            out.insert(out.end(), block.begin(), block.end());
        };
        take(kStep * 3 + 100);
        drums.SET_VOLUME(11);
        take(kStep);
        hats.Source()->SetPan(-0.4f);
        take(kStep);
        hats.Source()->SetPan(0.0f);
        drums.DiSTORTiON_SET_ON_OFF(true);
        take(kStep * 2);
        drums.DiSTORTiON_SET_ON_OFF(false);
        drums.Source()->SetPitch(1.5f);
        take(kStep);
        drums.Source()->SetPitch(1.0f);
        take(kStep * 4 + 33);
        drums.Stop();
        for (int frame = 0; frame < 6; ++frame)
        {
            rig.Frames(1);
            take(800);
        }
    }
    ASSERT_EQ(played[0].size(), played[1].size());
    EXPECT_EQ(std::memcmp(played[0].data(), played[1].data(), played[0].size() * sizeof(float)), 0);
    EXPECT_GT(test::Rms(played[0], 2, 0, 0, static_cast<std::int64_t>(played[0].size() / 2)), 0.1);
}
} // namespace
} // namespace wf
