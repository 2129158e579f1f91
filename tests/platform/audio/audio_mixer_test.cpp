/*
 * Renders blocks offline and compares the mixed values with numbers worked out by hand. A source
 * reads its clip, lets its callback add to the block, runs the effect units that are switched on
 * and then applies volume and pan; the mixer sums the sources, hands the sum to the taps and moves
 * its clock on. Output is interleaved stereo in blocks of 256 frames unless a test asks otherwise,
 * so value 2 * f is the left channel of frame f. The test clips hold plain ramps and constants, so
 * a lost, repeated or wrongly scaled frame shows as a wrong number.
 */
#include "platform/audio/audio_source.h"
#include "platform/audio/mix_tap.h"
#include "support/case_name.h"
#include "support/offline_audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace wf
{
namespace
{
using test::OfflineAudio;

// Frame f of the ramp holds f + 1, so even the first frame differs from silence and exact
// comparison finds any shift. The clip ends 232 frames into the fourth block (1000 - 768), and the
// rest of that block must be silent.
TEST(AudioMixer, PlaysAClipFrameForFrameAndStopsAtItsEnd)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::RampClip(1000));
    source.Play();
    // 1300 frames in blocks of 256: the clip's end falls inside a block.
    const auto out = audio.Render(1300);
    for (int f = 0; f < 1300; ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f + c)], f < 1000 ? static_cast<float>(f + 1) : 0.0f)
                << "frame " << f << " channel " << c;
    EXPECT_FALSE(source.IsPlaying());
}

// The clip is shorter than a block, so the read position has to wrap more than once within one:
// frames 99, 100 and 101 must read 100, 1 and 2.
TEST(AudioMixer, LoopingClipStartsOverWithoutAGap)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::RampClip(100));
    source.SetLoop(true);
    source.Play();
    const auto out = audio.Render(1000);
    for (int f = 0; f < 1000; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], static_cast<float>(f % 100 + 1)) << f;
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioMixer, LongBlocksRenderInPiecesWithTheSameResult)
{
    // A block of 3000 has to be cut into at least three pieces, while the other mixer gets its
    // 1000 frames in one. A source that lost its place between pieces would make the two outputs
    // differ.
    OfflineAudio pieces(48000.0, 2, 3000); // device blocks longer than the mixer's 1024
    OfflineAudio whole(48000.0, 2, 1000);
    AudioSource a(pieces.mixer);
    AudioSource b(whole.mixer);
    for (auto* s : {&a, &b})
    {
        s->SetClip(test::RampClip(5000));
        s->Play();
    }
    EXPECT_EQ(pieces.Render(6000), whole.Render(6000));
    // The clock counts frames, however the blocks were cut.
    EXPECT_EQ(pieces.mixer.ClockFrames(), 6000);
}

// A clip read faster is both higher and shorter: the frequency is 1000 * pitch and the length is
// 9600 / pitch, so 1.5 gives 1500 Hz and 6400 frames.
struct PitchCase
{
    float pitch;
    double expectedHertz;
    std::int64_t expectedFrames;
};

class SourcePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P(SourcePitch, IsTheClipReadRate)
{
    const auto c = GetParam();
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::SineClip(1000.0, 9600)); // 0.2 s of 1 kHz
    source.SetPitch(c.pitch);
    source.Play();
    // Longer than the slowest case, which lasts 19200 frames, so the end of the sound is always
    // inside the output.
    const auto out = audio.Render(30000);
    // The last frame that is not silent marks where the clip ended.
    std::int64_t last = 0;
    for (std::int64_t f = 0; f < 30000; ++f)
        if (std::abs(out[static_cast<std::size_t>(2 * f)]) > 1e-6f)
            last = f;
    EXPECT_NEAR(static_cast<double>(last + 1), static_cast<double>(c.expectedFrames), 2.0);
    // Measuring stops 10 frames before the expected end, to keep the silence after the clip out of
    // the count.
    EXPECT_NEAR(test::ZeroCrossingFrequency(out, 2, 0, 48000.0, 0, c.expectedFrames - 10), c.expectedHertz,
                c.expectedHertz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, SourcePitch,
                         testing::Values(PitchCase{1.0f, 1000.0, 9600}, PitchCase{2.0f, 2000.0, 4800},
                                         PitchCase{0.5f, 500.0, 19200}, PitchCase{1.5f, 1500.0, 6400}),
                         [](const auto& info) { return "Pitch" + test::NumberName(info.param.pitch); });

struct PanCase
{
    float volume;
    float pan;
    float left;
    float right;
};

class SourceBalance : public testing::TestWithParam<PanCase>
{
};

// Values 200 and 201 are the two channels of frame 100, inside the first block. They are already
// exact there, so gains set before Play apply at once and are not ramped in.
TEST_P(SourceBalance, ScalesEachChannel)
{
    const auto c = GetParam();
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::ConstantClip(4096, 0.5f));
    source.SetVolume(c.volume);
    source.SetPan(c.pan);
    source.Play();
    const auto out = audio.Render(512);
    EXPECT_FLOAT_EQ(out[200], 0.5f * c.left);
    EXPECT_FLOAT_EQ(out[201], 0.5f * c.right);
}

// Pan only turns down the side it moves away from, and the centre leaves both at full volume. With
// volume 0.8 and pan -0.25 the left stays at 0.8 and the right becomes 0.8 * 0.75 = 0.6. A pan of
// 7 is held to 1.
INSTANTIATE_TEST_SUITE_P(VolumeAndPan, SourceBalance,
                         testing::Values(PanCase{1.0f, 0.0f, 1.0f, 1.0f}, PanCase{0.5f, 0.0f, 0.5f, 0.5f},
                                         PanCase{1.0f, -1.0f, 1.0f, 0.0f}, PanCase{1.0f, 1.0f, 0.0f, 1.0f},
                                         PanCase{1.0f, 0.5f, 0.5f, 1.0f}, PanCase{0.8f, -0.25f, 0.8f, 0.6f},
                                         PanCase{1.0f, 7.0f, 0.0f, 1.0f}, PanCase{0.0f, 0.0f, 0.0f, 0.0f}),
                         [](const auto& info) {
                             return "Volume" + test::NumberName(info.param.volume) + "_Pan" +
                                    test::NumberName(info.param.pan);
                         });

TEST(AudioMixer, VolumeChangeWhilePlayingRampsOverOneBlock)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::ConstantClip(48000, 1.0f));
    source.Play();
    // The ramp needs a block already played at full volume to start from.
    audio.RenderBlocks(1);
    source.SetVolume(0.0f);
    const auto out = audio.RenderBlocks(2);
    // Falls steadily within the first block, then stays silent: no click.
    for (int f = 1; f < 256; ++f)
        ASSERT_LT(out[static_cast<std::size_t>(2 * f)], out[static_cast<std::size_t>(2 * f - 2)]);
    // The ramp reaches its target exactly on the last frame of the block, so the next block starts
    // at the new volume.
    EXPECT_EQ(out[2 * 255], 0.0f);
    EXPECT_EQ(test::Peak(out, 2, 0, 256, 512), 0.0f);
}

// Adds `offset` to every value, or doubles them: the order of units shows in the result.
class TestUnit final : public EffectUnit
{
public:
    // With `doubles` set the offset is ignored.
    explicit TestUnit(float offset, bool doubles = false) : _offset(offset), _doubles(doubles) {}
    // Keeps what the chain passed in, so a test can see when and with what a unit was prepared.
    void Prepare(double rate, int channels, int maxFrames) override
    {
        preparedRate = rate;
        preparedChannels = channels;
        preparedFrames = maxFrames;
    }
    void Process(float* values, int frames, int channels) noexcept override
    {
        for (int i = 0; i < frames * channels; ++i)
            values[i] = _doubles ? values[i] * 2.0f : values[i] + _offset;
    }
    // Counted rather than acted on: the unit has no state of its own to clear.
    void Reset() noexcept override { ++resets; }

    double preparedRate = 0.0;
    int preparedChannels = 0;
    int preparedFrames = 0;
    int resets = 0;

private:
    float _offset;
    bool _doubles;
};

// The clip's 0.25 with both units on gives (0.25 + 1) * 2 * 0.5 = 1.25. In the other order it
// would be (0.5 + 1) * 0.5 = 0.75, so the last step proves the order.
TEST(EffectChain, RunsEnabledUnitsInOrderBeforeVolume)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::ConstantClip(48000, 0.25f));
    source.AddEffect(std::make_unique<TestUnit>(1.0f));
    source.AddEffect(std::make_unique<TestUnit>(0.0f, true));
    source.SetVolume(0.5f);
    source.Play();

    struct Step
    {
        bool first;
        bool second;
        float expected;
    };
    for (const auto step : {Step{false, false, 0.125f}, Step{true, false, 0.625f}, Step{false, true, 0.25f},
                            Step{true, true, 1.25f}})
    {
        // The source plays on through all four steps, so each switch must take effect in the very
        // next block.
        source.Effects().At(0)->SetEnabled(step.first);
        source.Effects().At(1)->SetEnabled(step.second);
        const auto out = audio.RenderBlocks(1);
        EXPECT_FLOAT_EQ(out[100], step.expected) << step.first << step.second;
    }
}

TEST(EffectChain, PreparesForTheOutputAndResetsAUnitSwitchedBackOn)
{
    OfflineAudio audio(44100.0, 2);
    AudioSource source(audio.mixer);
    source.SetClip(test::ConstantClip(48000, 0.25f));
    source.AddEffect(std::make_unique<TestUnit>(0.0f));
    auto* unit = source.Effects().Find<TestUnit>();
    ASSERT_NE(unit, nullptr);
    // Adding the unit was enough to prepare it with the mixer's rate and channels, before anything
    // played.
    EXPECT_EQ(unit->preparedRate, 44100.0);
    EXPECT_EQ(unit->preparedChannels, 2);
    // A new output format has to reach units already in a chain, or they would go on working at
    // the old rate.
    audio.mixer.Prepare(48000.0, 2, 512);
    EXPECT_EQ(unit->preparedRate, 48000.0);
    EXPECT_EQ(unit->preparedFrames, 512);

    source.Play();
    unit->SetEnabled(true);
    audio.RenderBlocks(2);
    // Two blocks but one reset: it belongs to switching on, not to each block. Without it a unit
    // switched back on could sound with what it held from before.
    EXPECT_EQ(unit->resets, 1);
    unit->SetEnabled(false);
    audio.RenderBlocks(1);
    unit->SetEnabled(true);
    audio.RenderBlocks(1);
    EXPECT_EQ(unit->resets, 2);
}

// A chain that found all its units off skips them until a switch moves; a unit added already on
// is heard from the next block all the same.
TEST(EffectChain, AUnitAddedAlreadyOnSoundsFromTheNextBlock)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::ConstantClip(48000, 0.25f));
    source.AddEffect(std::make_unique<TestUnit>(1.0f));
    // Switched on before it joins the chain, so the chain sees no switch move while the unit is
    // inside it.
    auto unit = std::make_unique<TestUnit>(0.0f, true);
    unit->SetEnabled(true);
    source.Play();
    EXPECT_FLOAT_EQ(audio.RenderBlocks(2)[100], 0.25f);
    source.AddEffect(std::move(unit));
    // 0.25 doubled. The first unit is still off, or this would be 2.5.
    EXPECT_FLOAT_EQ(audio.RenderBlocks(1)[100], 0.5f);
}

TEST(EffectChain, RefusesUnitsBeyondItsRoom)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    for (int i = 0; i < EffectChain::kMaxUnits; ++i)
        EXPECT_TRUE(source.AddEffect(std::make_unique<TestUnit>(0.0f)));
    // A full chain answers false and keeps the size it had.
    EXPECT_FALSE(source.AddEffect(std::make_unique<TestUnit>(0.0f)));
    EXPECT_EQ(source.Effects().Size(), EffectChain::kMaxUnits);
}

// Adds `offset` to every value and counts its blocks; says it rings or not, as told.
class CountingUnit final : public EffectUnit
{
public:
    CountingUnit(bool rings, float offset) : _rings(rings), _offset(offset) {}
    void Prepare(double, int, int) override {}
    void Process(float* values, int frames, int channels) noexcept override
    {
        ++processed;
        for (int i = 0; i < frames * channels; ++i)
            values[i] += _offset;
    }
    void Reset() noexcept override { ++resets; }
    // Tells the chain whether the unit may still give sound when it is fed silence, as an echo
    // would.
    bool Rings() const noexcept override { return _rings; }

    int processed = 0;
    int resets = 0;

private:
    bool _rings;
    float _offset;
};

struct SilenceCase
{
    const char* name;
    bool firstRings, secondRings;
    int firstProcessed, secondProcessed; // of four silent blocks
    // The offsets of the units that ran, added up: 0.25 for the first and 0.5 for the second.
    float heard;                         // in the mix
};

class FedSilence : public testing::TestWithParam<SilenceCase>
{
};

// Units ahead of the first one that rings are skipped, as silence in gives silence out. From that
// one on all run, because its output may sound: in TheFirstRings the second unit does not ring but
// still processes all four blocks, giving 0.25 + 0.5 = 0.75.
TEST_P(FedSilence, RunsOnlyTheUnitsThatStillRingAndTheWayOnFromThem)
{
    const auto c = GetParam();
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    // Returning false tells the source that the block is silent.
    source.SetCallback([](float*, int, int) { return false; });
    source.AddEffect(std::make_unique<CountingUnit>(c.firstRings, 0.25f));
    source.AddEffect(std::make_unique<CountingUnit>(c.secondRings, 0.5f));
    auto* first = static_cast<CountingUnit*>(source.Effects().At(0));
    auto* second = static_cast<CountingUnit*>(source.Effects().At(1));
    first->SetEnabled(true);
    second->SetEnabled(true);
    source.Play();
    const auto out = audio.RenderBlocks(4);
    EXPECT_EQ(first->processed, c.firstProcessed);
    EXPECT_EQ(second->processed, c.secondProcessed);
    EXPECT_EQ(first->resets, 1) << "a unit switched on is reset even while it sleeps";
    // Frame 1000 lies in the last of the four blocks, which covers frames 768 to 1023.
    EXPECT_EQ(out[2 * 1000], c.heard);
    EXPECT_EQ(out[2 * 1000 + 1], c.heard);
}

INSTANTIATE_TEST_SUITE_P(Units, FedSilence,
                         testing::Values(SilenceCase{"NeitherRings", false, false, 0, 0, 0.0f},
                                         SilenceCase{"TheFirstRings", true, false, 4, 4, 0.75f},
                                         SilenceCase{"TheSecondRings", false, true, 0, 4, 0.5f},
                                         SilenceCase{"BothRing", true, true, 4, 4, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, AfterASoundingBlockTheCallbackFindsSilenceWhateverTheBlockSizes)
{
    // The source clears its block only after a block that sounded; whatever sizes come one after
    // another, the callback always starts from silence.
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    int call = 0;
    int dirtyCalls = 0;
    source.SetCallback(
        [&](float* block, int frames, int channels)
        {
            for (int i = 0; i < frames * channels; ++i)
                if (block[i] != 0.0f)
                {
                    ++dirtyCalls;
                    break;
                }
            // Calls go sound, silence, sound and so on in threes, so a silent block falls between
            // blocks of other sizes.
            const bool writes = call++ % 3 != 1;
            if (writes)
                for (int i = 0; i < frames * channels; ++i)
                    block[i] += 0.125f * static_cast<float>(i % 7 + 1);
            // The source relies on this answer to know whether its block needs clearing.
            return writes;
        });
    source.Play();
    std::vector<float> out(2 * 1024);
    // The third call shows the danger: 1024 frames sounded, then a silent block of only 100 came.
    // If just those 100 were cleared, the 700 that follow would find old values from frame 100 on.
    // No size is over 1024, so each Render makes one call.
    for (const int frames : {1024, 100, 700, 1024, 50, 3, 1000, 256, 256, 1024, 512})
        audio.mixer.Render(out.data(), frames); // as a device whose block size changes would
    EXPECT_EQ(call, 11);
    EXPECT_EQ(dirtyCalls, 0);
}

TEST(AudioSource, GainsMoveOnThroughASilentBlock)
{
    // The volume changes while the voice is silent: the next sound comes at the new volume at once,
    // as it would had the silence been mixed and the gain ramped over it.
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    bool sounds = true;
    source.SetCallback(
        [&](float* block, int frames, int channels)
        {
            if (sounds)
                for (int i = 0; i < frames * channels; ++i)
                    block[i] += 1.0f;
            return sounds;
        });
    source.Play();
    // The last frame of a sounding block at full volume, the gain that a ramp would start from.
    EXPECT_EQ(audio.RenderBlocks(1)[2 * 255], 1.0f);
    sounds = false;
    source.SetVolume(0.5f);
    source.SetPan(-0.5f);
    EXPECT_EQ(test::Peak(audio.RenderBlocks(1), 2, 0, 0, 256), 0.0f);
    sounds = true;
    const auto out = audio.RenderBlocks(1);
    // Checked from frame 0, where a ramp would still be near 1. Pan -0.5 halves the right side:
    // 0.5 * 0.5 = 0.25.
    for (int f = 0; f < 256; ++f)
    {
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], 0.5f) << f;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], 0.25f) << f;
    }
}

TEST(AudioMixer, CallbackAddsAfterTheClipAndSeesTheBlockStart)
{
    OfflineAudio audio;
    AudioSource withClip(audio.mixer);
    withClip.SetClip(test::ConstantClip(48000, 0.25f));
    std::vector<std::int64_t> starts;
    // Room made beforehand, so push_back does not allocate while the mixer renders.
    starts.reserve(16);
    float seen = 0.0f;
    withClip.SetCallback([&](float* block, int frames, int channels) {
        // The clip is already in the block, so a callback has to add to it; assigning would wipe
        // the clip out.
        seen = block[0];
        // Inside the callback the clock still shows the start of the block and moves on only after
        // it, so three blocks read 0, 256 and 512.
        starts.push_back(audio.mixer.ClockFrames());
        for (int i = 0; i < frames * channels; ++i)
            block[i] += 0.5f;
        return true;
    });
    AudioSource callbackOnly(audio.mixer);
    callbackOnly.SetCallback([](float* block, int frames, int channels) {
        for (int i = 0; i < frames * channels; ++i)
            block[i] += 0.125f;
        return true;
    });
    withClip.Play();
    callbackOnly.Play();
    const auto out = audio.RenderBlocks(3);
    EXPECT_FLOAT_EQ(seen, 0.25f);
    // 0.25 from the clip, 0.5 and 0.125 from the two callbacks.
    EXPECT_FLOAT_EQ(out[0], 0.875f);
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 256, 512}));

    callbackOnly.Stop();
    EXPECT_FLOAT_EQ(audio.RenderBlocks(1)[0], 0.75f);
}

TEST(AudioMixer, TransportKeepsOrResetsThePosition)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(test::RampClip(48000));
    source.Play();
    audio.RenderBlocks(2);
    // Two blocks of 256.
    EXPECT_EQ(source.TimeFrames(), 512);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // The silent block must not move the position, or the value after UnPause would be 769 and not
    // 513.
    EXPECT_EQ(test::Peak(audio.RenderBlocks(1), 2, 0, 0, 256), 0.0f);
    source.UnPause();
    EXPECT_EQ(audio.RenderBlocks(1)[0], 513.0f); // goes on where it paused

    source.Stop();
    EXPECT_EQ(source.TimeFrames(), 0);
    EXPECT_EQ(test::Peak(audio.RenderBlocks(1), 2, 0, 0, 256), 0.0f);
    source.SetTime(0.5); // while stopped: where the next Play starts
    source.Play();
    // 0.5 s is frame 24000, and the ramp holds 24001 there.
    EXPECT_EQ(audio.RenderBlocks(1)[0], 24001.0f);
    source.Play(); // Play again starts over
    EXPECT_EQ(audio.RenderBlocks(1)[0], 1.0f);
    source.SetTimeFrames(100); // while playing: from the next block
    EXPECT_EQ(audio.RenderBlocks(1)[0], 101.0f);
    // Frame 100 plus the block of 256 just played.
    EXPECT_DOUBLE_EQ(source.Time(), 356.0 / 48000.0);
}

// The read position is for any thread (a clock display, the audio thread): reading it while the UI
// swaps clips must not touch the clip the UI is replacing.
TEST(AudioMixer, TimeReadsSafelyWhileTheClipChanges)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    // Position 2400 is 0.1 s in this clip and 0.05 s in the other, so whichever rate the reader
    // catches, the time stays between 0 and 0.1.
    const auto slow = test::ConstantClip(4800, 0.1f, 2, 24000);
    const auto fast = test::ConstantClip(4800, 0.1f, 2, 48000);
    source.SetClip(slow);
    source.SetTimeFrames(2400);
    std::atomic<bool> done{false};
    // The reader only counts, and the check is made after join, on the test's own thread.
    std::atomic<int> oddTimes{0};
    std::thread reader([&] {
        while (!done.load())
        {
            const double t = source.Time();
            if (!(t >= 0.0 && t <= 0.1))
                oddTimes.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        source.SetClip(i % 2 == 0 ? fast : slow);
        source.SetTimeFrames(2400);
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(oddTimes.load(), 0);
    // The last turn, 1999, is odd and so leaves the slow clip in place.
    EXPECT_DOUBLE_EQ(source.Time(), 2400.0 / 24000.0);
}

// Writes into fixed arrays, so OnMix needs no memory while the mixer renders. `count` goes on past
// 8, but only the first eight blocks are kept.
class RecordingTap final : public MixTap
{
public:
    void OnMix(const float* values, int frames, int channels, std::int64_t clock) noexcept override
    {
        if (count < 8)
        {
            firstValue[count] = values[0];
            clocks[count] = clock;
            sizes[count] = frames * channels;
        }
        ++count;
    }
    int count = 0;
    float firstValue[8] = {};
    std::int64_t clocks[8] = {};
    int sizes[8] = {};
};

TEST(AudioMixer, TapsHearTheFinalMixUntilRemoved)
{
    OfflineAudio audio;
    AudioSource a(audio.mixer);
    AudioSource b(audio.mixer);
    a.SetClip(test::ConstantClip(48000, 0.25f));
    b.SetClip(test::ConstantClip(48000, 0.5f));
    b.SetVolume(0.5f);
    a.Play();
    b.Play();
    RecordingTap tap;
    // The mixer is given a bare pointer, so the tap has to be removed before it is destroyed.
    ASSERT_TRUE(audio.mixer.AddTap(&tap));
    audio.RenderBlocks(2);
    audio.mixer.RemoveTap(&tap);
    audio.RenderBlocks(1);
    EXPECT_EQ(tap.count, 2);
    // 0.25 + 0.5 * 0.5: the tap hears the sum after each source's volume.
    EXPECT_FLOAT_EQ(tap.firstValue[0], 0.5f);
    EXPECT_EQ(tap.clocks[1], 256);
    EXPECT_EQ(tap.sizes[0], 512);
    // All three blocks count, including the one after the tap was removed.
    EXPECT_EQ(audio.mixer.ClockFrames(), 768);
    EXPECT_DOUBLE_EQ(audio.mixer.ClockSeconds(), 768.0 / 48000.0);
}

TEST(AudioMixer, ADestroyedSourceLeavesTheMix)
{
    OfflineAudio audio;
    {
        // The inner scope ends the source while it is still playing, without a Stop. Its
        // destructor must take it out of the mixer, or the next block would read a source that is
        // gone.
        AudioSource source(audio.mixer);
        source.SetClip(test::ConstantClip(48000, 0.25f));
        source.Play();
        EXPECT_EQ(audio.mixer.SourceCount(), 1);
        audio.RenderBlocks(1);
    }
    EXPECT_EQ(audio.mixer.SourceCount(), 0);
    EXPECT_EQ(test::Peak(audio.RenderBlocks(1), 2, 0, 0, 256), 0.0f);
}
} // namespace
} // namespace wf
