// The mixer's shared reverb rooms: a source's reverb sends after its volume and pan into the room of
// its environment; the room's wet sound is the answer a reverb of the source's own would give, several
// sources share one room, and a room whose tail has died sleeps until a sound comes in again.
#include "platform/audio/audio_source.h"
#include "platform/audio/effects/reverb.h"
#include "support/case_name.h"
#include "support/offline_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace wf
{
namespace
{
using test::OfflineAudio;
constexpr double kRoomRate = 48000.0;

unsigned Bit(ReverbEnvironment room)
{
    return 1u << static_cast<int>(room);
}

// A source of `clip` in the mixer with the voice's reverb on the chain, switched on in `room`.
struct RoomSource
{
    RoomSource(AudioMixer& mixer, std::shared_ptr<const AudioClip> clip, ReverbEnvironment room) : source(mixer)
    {
        source.SetClip(std::move(clip));
        source.AddEffect(std::make_unique<Reverb>());
        send = source.Effects().Find<Reverb>();
        send->SetEnvironment(room);
        send->SetEnabled(true);
        source.Play();
    }

    AudioSource source;
    Reverb* send = nullptr;
};

// A short burst of noise-like tone, then silence, `seconds` long.
std::shared_ptr<const AudioClip> Burst(double seconds = 2.0)
{
    std::vector<float> values(static_cast<std::size_t>(seconds * kRoomRate) * 2, 0.0f);
    for (std::size_t f = 0; f < 2400; ++f)
    {
        const auto t = static_cast<float>(f);
        values[2 * f] = values[2 * f + 1] = 0.3f * std::sin(0.21f * t) + 0.2f * std::sin(0.057f * t);
    }
    return AudioClip::FromValues("burst", std::move(values), 2, static_cast<int>(kRoomRate));
}

// What the room added: the mix with the reverb on minus the same mix with it off.
std::vector<float> Wet(const std::vector<float>& on, const std::vector<float>& off)
{
    std::vector<float> wet(on.size());
    for (std::size_t i = 0; i < on.size(); ++i)
        wet[i] = on[i] - off[i];
    return wet;
}

double Energy(const std::vector<float>& out, int channel)
{
    double energy = 0.0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < out.size(); i += 2)
        energy += static_cast<double>(out[i]) * out[i];
    return energy;
}

double RoomDb(double energyRatio)
{
    return 10.0 * std::log10(energyRatio);
}

// The burst through one source at a volume and pan, with its reverb on or off.
std::vector<float> RenderBurst(ReverbEnvironment room, float volume, float pan, bool reverb, double seconds)
{
    OfflineAudio audio;
    RoomSource voice(audio.mixer, Burst(seconds), room);
    voice.send->SetEnabled(reverb);
    voice.source.SetVolume(volume);
    voice.source.SetPan(pan);
    return audio.Render(static_cast<std::int64_t>(seconds * kRoomRate));
}

struct LevelCase
{
    ReverbEnvironment room;
    float volume;
};

class WetLevel : public testing::TestWithParam<LevelCase>
{
};

TEST_P(WetLevel, OfACentredSourceIsWhatItsOwnReverbBeforeTheFaderWouldGive)
{
    // A reverb of the source's own, before its volume, gave volume × the room's answer to the sound;
    // the shared room hears the sound after the volume: the same wet energy, volume² × that at full level.
    const auto c = GetParam();
    const double seconds = 2.5;
    const auto full = Wet(RenderBurst(c.room, 1.0f, 0.0f, true, seconds), RenderBurst(c.room, 1.0f, 0.0f, false, seconds));
    const auto wet = Wet(RenderBurst(c.room, c.volume, 0.0f, true, seconds),
                         RenderBurst(c.room, c.volume, 0.0f, false, seconds));
    ASSERT_GT(Energy(full, 0), 1e-3);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(RoomDb(Energy(wet, channel) / Energy(full, channel)), RoomDb(c.volume * c.volume), 1.0)
            << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P(Rooms, WetLevel,
                         testing::Values(LevelCase{ReverbEnvironment::Hallway, 0.5f},
                                         LevelCase{ReverbEnvironment::Hallway, 0.125f},
                                         LevelCase{ReverbEnvironment::Dizzy, 0.5f},
                                         LevelCase{ReverbEnvironment::Bathroom, 0.99f / 15.0f * 8.0f}),
                         [](const auto& info)
                         {
                             return test::CaseName(ReverbEnvironmentName(info.param.room)) + "_Volume" +
                                    test::NumberName(info.param.volume);
                         });

TEST(ReverbRooms, APannedSourceIsHeardInTheRoomFromTheMiddle)
{
    // Full right: the dry sound is right only, the room hears the middle of the source (half its right
    // channel, 6 dB below the centred source's middle) and answers on both sides alike.
    const auto room = ReverbEnvironment::StoneRoom;
    const double seconds = 2.0;
    const auto centred = Wet(RenderBurst(room, 1.0f, 0.0f, true, seconds), RenderBurst(room, 1.0f, 0.0f, false, seconds));
    const auto dryRight = RenderBurst(room, 1.0f, 1.0f, false, seconds);
    const auto right = Wet(RenderBurst(room, 1.0f, 1.0f, true, seconds), dryRight);
    EXPECT_EQ(Energy(dryRight, 0), 0.0);
    EXPECT_NEAR(RoomDb(Energy(right, 0) / Energy(right, 1)), 0.0, 1.5);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(RoomDb(Energy(right, channel) / Energy(centred, channel)), -6.02, 1.0) << "channel " << channel;
}

TEST(ReverbRooms, TwoSourcesInOneRoomShareIt)
{
    // One room answers the sum of what both send: the wet sound of the two together is the sum of
    // each one's alone, and no other room wakes.
    const auto room = ReverbEnvironment::Psychotic;
    const auto render = [&](bool first, bool second)
    {
        OfflineAudio audio;
        RoomSource a(audio.mixer, Burst(), room);
        RoomSource b(audio.mixer, test::SineClip(330.0, 2400), room);
        b.source.SetVolume(0.7f);
        if (!first)
            a.send->SetEnabled(false);
        if (!second)
            b.send->SetEnabled(false);
        auto out = audio.Render(48000);
        EXPECT_EQ(audio.mixer.SoundingRooms(), first || second ? Bit(room) : 0u);
        return out;
    };
    const auto dry = render(false, false);
    const auto both = Wet(render(true, true), dry);
    const auto first = Wet(render(true, false), dry);
    const auto second = Wet(render(false, true), dry);
    ASSERT_GT(Energy(second, 0), 1e-4);
    for (std::size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(both[i], first[i] + second[i], 1e-5f) << "value " << i;
}

TEST(ReverbRooms, EachEnvironmentIsARoomOfItsOwn)
{
    OfflineAudio audio;
    std::vector<std::unique_ptr<RoomSource>> voices;
    unsigned expected = 0;
    for (int room = 0; room < kReverbEnvironmentCount; ++room)
    {
        const auto environment = static_cast<ReverbEnvironment>(room);
        voices.push_back(std::make_unique<RoomSource>(audio.mixer, Burst(), environment));
        audio.RenderBlocks(2);
        expected |= Bit(environment);
        EXPECT_EQ(audio.mixer.SoundingRooms(), expected) << ReverbEnvironmentName(environment);
    }
}

TEST(ReverbRooms, WithoutASendNoRoomWakes)
{
    OfflineAudio audio;
    AudioSource plain(audio.mixer);
    plain.SetClip(test::SineClip(440.0, 48000));
    plain.Play();
    RoomSource off(audio.mixer, Burst(), ReverbEnvironment::Hallway);
    off.send->SetEnabled(false);
    audio.RenderBlocks(20);
    EXPECT_EQ(audio.mixer.SoundingRooms(), 0u);
}

// Blocks rendered until the mixer's rooms all sleep (at most `limit`), the audio kept in `out`.
int BlocksUntilAllSleep(OfflineAudio& audio, std::vector<float>& out, int limit)
{
    for (int block = 1; block <= limit; ++block)
    {
        const auto next = audio.RenderBlocks(1);
        out.insert(out.end(), next.begin(), next.end());
        if (audio.mixer.SoundingRooms() == 0)
            return block;
    }
    return -1;
}

TEST(ReverbRooms, ARoomSleepsOnceItsTailHasDiedAndWakesEmpty)
{
    // An impulse into the bathroom (1.49 s to fall 60 dB): once its tail is below what a 24-bit file
    // holds, the room sleeps and adds nothing; the next impulse wakes it and rings as the first did.
    OfflineAudio audio;
    RoomSource voice(audio.mixer, test::ImpulseClip(4800), ReverbEnvironment::Bathroom);
    std::vector<float> first;
    const int blocks = BlocksUntilAllSleep(audio, first, 2000);
    ASSERT_GT(blocks, 0) << "the room never slept";
    const double seconds = blocks * 256 / kRoomRate;
    EXPECT_GT(seconds, 1.49 * 2.0) << "slept before the tail had died";
    EXPECT_LT(seconds, 1.49 * 4.0) << "rang on far below hearing";
    EXPECT_LT(test::Peak(first, 2, 0, static_cast<std::int64_t>(first.size() / 2) - 256,
                         static_cast<std::int64_t>(first.size() / 2)),
              1e-7f);
    const auto asleep = audio.RenderBlocks(40);
    EXPECT_EQ(test::Peak(asleep, 2, 0, 0, 40 * 256), 0.0f);
    EXPECT_EQ(test::Peak(asleep, 2, 1, 0, 40 * 256), 0.0f);

    voice.source.Play();
    const auto again = audio.Render(48000);
    EXPECT_EQ(audio.mixer.SoundingRooms(), Bit(ReverbEnvironment::Bathroom));
    EXPECT_EQ(again, std::vector<float>(first.begin(), first.begin() + 96000));
}

TEST(ReverbRooms, AMutedSourceLetsItsRoomDieOut)
{
    // A tone that goes on playing into the stone room; its volume drops to nothing (a mute): the room
    // hears nothing more, rings out and sleeps, and the mix falls to silence.
    OfflineAudio audio;
    auto tone = test::SineClip(220.0, 48000);
    RoomSource voice(audio.mixer, tone, ReverbEnvironment::StoneRoom);
    voice.source.SetLoop(true);
    audio.Render(24000);
    voice.source.SetVolume(0.0f);
    std::vector<float> tail;
    ASSERT_GT(BlocksUntilAllSleep(audio, tail, 2000), 0);
    EXPECT_GT(test::Rms(tail, 2, 0, 0, 4800), 1e-3) << "the tail rings on after the mute";
    EXPECT_TRUE(voice.source.IsPlaying());
    EXPECT_EQ(test::Peak(audio.RenderBlocks(8), 2, 0, 0, 8 * 256), 0.0f);
}

TEST(ReverbRooms, ABlockBeyondAnySoundIsDroppedRatherThanSpoilTheRoom)
{
    // One source sends a block of NaN into the hallway: that block is lost, but the room is emptied
    // and answers the next row's sound as a fresh room would.
    OfflineAudio audio;
    int blocks = 0;
    AudioSource broken(audio.mixer);
    broken.SetCallback(
        [&](float* block, int frames, int channels)
        {
            if (blocks++ != 0)
                return false;
            for (int i = 0; i < frames * channels; ++i)
                block[i] = std::numeric_limits<float>::quiet_NaN();
            return true;
        });
    broken.AddEffect(std::make_unique<Reverb>());
    broken.Effects().Find<Reverb>()->SetEnvironment(ReverbEnvironment::Hallway);
    broken.Effects().Find<Reverb>()->SetEnabled(true);
    broken.Play();
    audio.RenderBlocks(1);
    broken.Stop();
    RoomSource clean(audio.mixer, test::ImpulseClip(4800), ReverbEnvironment::Hallway);
    const auto after = audio.RenderBlocks(100);
    ASSERT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return std::isfinite(v); }));

    OfflineAudio fresh;
    RoomSource alone(fresh.mixer, test::ImpulseClip(4800), ReverbEnvironment::Hallway);
    EXPECT_EQ(after, fresh.RenderBlocks(100));
}

TEST(ReverbRooms, ANewFormatEmptiesTheRooms)
{
    OfflineAudio audio;
    RoomSource voice(audio.mixer, test::ImpulseClip(480), ReverbEnvironment::SewerPipe);
    audio.RenderBlocks(4);
    ASSERT_EQ(audio.mixer.SoundingRooms(), Bit(ReverbEnvironment::SewerPipe));
    voice.source.Stop();
    audio.mixer.Prepare(44100.0, 2, 512);
    EXPECT_EQ(audio.mixer.SoundingRooms(), 0u);
    EXPECT_EQ(test::Peak(audio.RenderBlocks(4), 2, 0, 0, 4 * 256), 0.0f);
}
} // namespace
} // namespace wf
