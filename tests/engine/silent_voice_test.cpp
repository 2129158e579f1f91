// A step voice that plays with nothing sounding costs nothing: its source skips the effects and the mix
// while its step clock moves on, and it sounds bit for bit as it would mixed every block. Its reverb
// sends into the mixer's shared room after the channel strip, so a muted row's room dies out and the
// rows of a stem carry only their own rooms.
#include "engine/voice_effects.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace wf
{
namespace
{
using test::VoiceRig;
constexpr std::int64_t kSilentStep = 6000; // 16 steps at 120 bpm and 48 kHz
constexpr std::int64_t kLoop = 16 * kSilentStep;

// Passes the sound on untouched and counts its blocks; says it rings or not, as told.
class CountingUnit final : public EffectUnit
{
  public:
    explicit CountingUnit(bool rings) : _rings(rings) {}
    void Prepare(double, int, int) override {}
    void Process(float*, int, int) noexcept override { ++processed; }
    void Reset() noexcept override {}
    bool Rings() const noexcept override { return _rings; }

    int processed = 0;

  private:
    bool _rings;
};

CountingUnit& AddCountingUnit(Sequencer& voice, bool rings)
{
    voice.Source()->AddEffect(std::make_unique<CountingUnit>(rings));
    auto* unit = voice.Source()->Effects().Find<CountingUnit>();
    unit->SetEnabled(true);
    return *unit;
}

TEST(SilentVoice, SkipsItsEffectsWhileItsStepClockMovesOn)
{
    // A hit of 64 frames on the first of 16 steps: the voice sounds in a block or two per loop and is
    // silent for the rest, but fires every step on time.
    for (const bool rings : {false, true})
    {
        VoiceRig rig;
        auto& voice = rig.AddPatternVoice(test::ImpulseClip(64, 2, 48000, 0.8f), {0});
        rig.Frames(2);
        CountingUnit& unit = AddCountingUnit(voice, rings);
        voice.Play();
        const auto out = rig.Render(2 * kLoop);
        EXPECT_EQ(voice.StepsFired(), 32u);
        EXPECT_EQ(voice.CurrentStep(), 16);
        EXPECT_EQ(test::Impulses(out), (std::vector<std::int64_t>{1, kLoop + 1})) << "rings " << rings;
        const int blocks = static_cast<int>(2 * kLoop / 256);
        if (rings)
            EXPECT_EQ(unit.processed, blocks) << "a unit that rings is run every block";
        else
            EXPECT_LE(unit.processed, 4) << "of " << blocks << " blocks";
    }
}

// The same beat through a voice whose unit always rings (the source mixes every block) and one
// whose unit never does (the source skips every silent block): a gap-filled pattern with tails, a
// pitch, volume and pan moved during the silences, a mute, a pause and a stop.
std::vector<float> RenderGappyBeat(bool rings)
{
    VoiceRig rig;
    auto& voice = rig.AddPatternVoice(test::SineClip(310.0, kSilentStep / 2), {0, 3, 4, 9}, 2);
    rig.Frames(2);
    AddCountingUnit(voice, rings);
    voice.SET_VOLUME(8);
    voice.Play();
    std::vector<float> out;
    const auto render = [&](std::int64_t frames)
    {
        const auto part = rig.Render(frames);
        out.insert(out.end(), part.begin(), part.end());
    };
    render(kSilentStep * 5 / 2);
    voice.Source()->SetPitch(1.25f);
    voice.SET_VOLUME(11);
    voice.Source()->SetPan(0.4f);
    render(kSilentStep * 4);
    voice.Mute(true);
    render(kSilentStep * 3);
    voice.Mute(false);
    render(kSilentStep * 7);
    voice.Pause(true);
    rig.Frames(1);
    render(kSilentStep);
    voice.Pause(false);
    render(kSilentStep * 6);
    voice.Stop();
    rig.Frames(1);
    render(kSilentStep * 2);
    return out;
}

TEST(SilentVoice, SoundsBitForBitAsIfMixedEveryBlock)
{
    const auto skipping = RenderGappyBeat(false);
    EXPECT_GT(test::Rms(skipping, 2, 0, 0, static_cast<std::int64_t>(skipping.size() / 2)), 1e-3);
    EXPECT_EQ(skipping, RenderGappyBeat(true));
}

// A drum row in the sewer pipe and a bass row in the bathroom, through the voices' own effect
// operations, as the main screen builds and drives them.
struct TwoRooms
{
    explicit TwoRooms(bool withBass = true)
    {
        drums = &AddRow(test::ImpulseClip(2400, 2, 48000, 0.9f), {0, 4, 8, 12}, 4);
        if (withBass)
            bass = &AddRow(test::SineClip(110.0, 9000), {0, 6, 10}, 7);
        rig.Frames(2);
    }
    Sequencer& AddRow(std::shared_ptr<const AudioClip> clip, std::initializer_list<int> steps, int room)
    {
        auto& voice = rig.AddPatternVoice(std::move(clip), steps, 2);
        EXPECT_TRUE(InstallVoiceEffectUnits(*voice.Source()));
        voice.REVERB_SET_ON_OFF(true);
        voice.SET_REVERB(room);
        voice.SET_VOLUME(10);
        return voice;
    }
    void Play()
    {
        drums->Play();
        if (bass != nullptr)
            bass->Play();
    }

    VoiceRig rig;
    Sequencer* drums = nullptr;
    Sequencer* bass = nullptr;
};

unsigned Bit(ReverbEnvironment room)
{
    return 1u << static_cast<int>(room);
}

TEST(RowRooms, AStemOfOneGroupCarriesOnlyThatGroupsRoom)
{
    // The other group's rows are muted for a stem: their room never wakes, and the stem is exactly
    // the drums alone.
    TwoRooms stem;
    stem.bass->MuteInternal(true);
    stem.Play();
    const auto drumsStem = stem.rig.Render(2 * kLoop);
    EXPECT_EQ(stem.rig.audio.mixer.SoundingRooms(), Bit(ReverbEnvironment::SewerPipe));
    EXPECT_TRUE(stem.bass->IsPlaying());

    TwoRooms alone(false);
    alone.Play();
    EXPECT_EQ(drumsStem, alone.rig.Render(2 * kLoop));

    TwoRooms both;
    both.Play();
    both.rig.Render(kLoop);
    EXPECT_EQ(both.rig.audio.mixer.SoundingRooms(),
              Bit(ReverbEnvironment::SewerPipe) | Bit(ReverbEnvironment::Bathroom));
}

TEST(RowRooms, AMutedRowsRoomDiesOutWhileTheRowStepsOn)
{
    TwoRooms rows(false);
    rows.Play();
    rows.rig.Render(kLoop);
    ASSERT_EQ(rows.rig.audio.mixer.SoundingRooms(), Bit(ReverbEnvironment::SewerPipe));
    rows.drums->Mute(true);
    const auto steps = rows.drums->StepsFired();
    // Sewer pipe falls 60 dB in 2.81 s: within four loops (8 s) it has died away and sleeps.
    const auto tail = rows.rig.Render(5 * kLoop);
    EXPECT_GT(test::Rms(tail, 2, 0, 0, kSilentStep), 1e-4) << "the tail rings on after the mute";
    EXPECT_EQ(rows.rig.audio.mixer.SoundingRooms(), 0u);
    EXPECT_EQ(rows.drums->StepsFired(), steps + 80);
    EXPECT_EQ(test::Peak(tail, 2, 0, 4 * kLoop, 5 * kLoop), 0.0f);
}
} // namespace
} // namespace wf
