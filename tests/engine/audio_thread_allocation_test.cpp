// The audio thread never allocates: rendering busy voices (steps, tails, clip changes in between,
// seeks, mute, the fades of stop and pause, every effect unit at work) makes no call to operator
// new. This file replaces the global operator new and delete (every plain and nothrow form, all on
// malloc and free) for the test program, to count the calls made on a thread while it renders.
#include "engine/voice_effects.h"
#include "platform/audio/effects/reverb_environments.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool tCounting = false;
thread_local int tAllocations = 0;
} // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that through the inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (tCounting)
        ++tAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (tCounting)
        ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// The aligned forms are left to the runtime, which pairs its own new and delete.

namespace wf
{
namespace
{
// Calls to operator new while the rig renders `blocks` blocks of 256 frames on this thread.
int AllocationsWhileRendering(test::VoiceRig& rig, int blocks)
{
    std::vector<float> block(256 * 2);
    tCounting = true;
    tAllocations = 0;
    for (int b = 0; b < blocks; ++b)
        rig.audio.device.RenderInto(block.data(), 256);
    tCounting = false;
    return tAllocations;
}

TEST(AudioThread, RenderingNeverAllocates)
{
    // The counter sees allocations at all.
    tCounting = true;
    tAllocations = 0;
    auto probe = std::make_unique<std::vector<int>>(10);
    tCounting = false;
    ASSERT_EQ(tAllocations, 2);
    probe.reset();

    test::VoiceRig rig;
    std::vector<Sequencer*> voices;
    for (int v = 0; v < 4; ++v)
    {
        auto& voice = rig.AddPatternVoice(test::ConstantClip(20000, 0.1f), {0, 1, 2, 3, 5, 8, 13}, v);
        voice.OnBeat = [] {};
        voice.OnAnyStep = [] {};
        voices.push_back(&voice);
    }
    rig.Frames(2);
    for (auto* voice : voices)
        voice->Play();
    const auto render = [&](int blocks) { return AllocationsWhileRendering(rig, blocks); };
    EXPECT_EQ(render(200), 0);
    voices[1]->SetAudioClip(test::ConstantClip(9000, 0.2f));
    voices[2]->SetMaxBackBufferSize(6);
    voices[3]->SetPercentage(0.25);
    voices[0]->Mute(true);
    voices[0]->Source()->SetPitch(1.5f);
    EXPECT_EQ(render(200), 0);
    rig.Frames(1);
    EXPECT_EQ(render(200), 0);
    // Stops, pauses, resumes and changes of sound fade out on the audio thread, still without allocating.
    voices[0]->Mute(false);
    voices[1]->Stop();
    voices[2]->Pause(true);
    voices[3]->SetAudioClip(test::ConstantClip(30000, 0.3f));
    EXPECT_EQ(render(2), 0);
    voices[2]->Pause(false);
    voices[1]->Play();
    EXPECT_EQ(render(200), 0);
}

TEST(AudioThread, EffectUnitsNeverAllocate)
{
    // Busy voices with all six units on, then every unit's values moved and a new room mid-play.
    test::VoiceRig rig;
    std::vector<Sequencer*> voices;
    for (int v = 0; v < 3; ++v)
    {
        auto& voice = rig.AddPatternVoice(test::ConstantClip(20000, 0.1f), {0, 2, 4, 7, 9}, 2);
        ASSERT_TRUE(InstallVoiceEffectUnits(*voice.Source()));
        voices.push_back(&voice);
    }
    rig.Frames(2);
    for (auto* voice : voices)
    {
        voice->Play();
        voice->HiGHPASS_SET_ON_OFF(true);
        voice->LOWPASS_SET_ON_OFF(true);
        voice->DiSTORTiON_SET_ON_OFF(true);
        voice->REVERB_SET_ON_OFF(true);
        voice->ECHO_SET_ON_OFF(true);
        voice->CHORUS_SET_ON_OFF(true);
    }
    EXPECT_EQ(AllocationsWhileRendering(rig, 200), 0);
    for (auto* voice : voices)
    {
        voice->SET_HiGHPASS_CUT_OFF(900);
        voice->SET_LOWPASS_RESONANCE(4.0f);
        voice->SET_DiSTORTiON(0.9f);
        voice->SET_REVERB(1); // Dizzy: wobble and echo
        voice->SET_ECHO_DELAY(120);
        voice->SET_ECHO_WETMiX(0.3f);
        voice->SET_CHORUS_DEPTH(0.4f);
    }
    EXPECT_EQ(AllocationsWhileRendering(rig, 200), 0);
    voices[0]->ECHO_ON_OFF();
    voices[0]->ECHO_ON_OFF(); // back on: the unit starts afresh
    EXPECT_EQ(AllocationsWhileRendering(rig, 50), 0);
}

TEST(AudioThread, SharedRoomsNeverAllocate)
{
    // Seven rows, one in each room, waking them all; then rows moving between rooms, switching their
    // reverb off and on, and every row muted until the rooms have died away and sleep; then a hit
    // waking a room again.
    test::VoiceRig rig;
    std::vector<Sequencer*> voices;
    for (int room = 1; room <= 7; ++room)
    {
        auto& voice = rig.AddPatternVoice(test::ConstantClip(3000, 0.1f), {0, 4, 8, 12}, 2);
        ASSERT_TRUE(InstallVoiceEffectUnits(*voice.Source()));
        voice.REVERB_SET_ON_OFF(true);
        voice.SET_REVERB(room);
        voices.push_back(&voice);
    }
    rig.Frames(2);
    for (auto* voice : voices)
        voice->Play();
    EXPECT_EQ(AllocationsWhileRendering(rig, 200), 0);
    EXPECT_EQ(rig.audio.mixer.SoundingRooms(), 0x7fu);
    for (std::size_t v = 0; v < voices.size(); ++v)
        voices[v]->SET_REVERB(static_cast<int>((v + 3) % 7) + 1);
    voices[0]->REVERB_ON_OFF();
    voices[1]->REVERB_ON_OFF();
    voices[1]->REVERB_ON_OFF();
    EXPECT_EQ(AllocationsWhileRendering(rig, 200), 0);
    for (auto* voice : voices)
        voice->Mute(true);
    // 13 s: the four rooms that do not wobble have died away (Dizzy takes 17 s to fall 60 dB).
    EXPECT_EQ(AllocationsWhileRendering(rig, 2500), 0);
    const unsigned still = (1u << static_cast<int>(ReverbEnvironment::Hallway)) |
                           (1u << static_cast<int>(ReverbEnvironment::SewerPipe)) |
                           (1u << static_cast<int>(ReverbEnvironment::StoneRoom)) |
                           (1u << static_cast<int>(ReverbEnvironment::Bathroom));
    EXPECT_EQ(rig.audio.mixer.SoundingRooms() & still, 0u);
    voices[3]->Mute(false); // into the bathroom now
    EXPECT_EQ(AllocationsWhileRendering(rig, 200), 0);
    EXPECT_NE(rig.audio.mixer.SoundingRooms() & (1u << static_cast<int>(ReverbEnvironment::Bathroom)), 0u);
}
} // namespace
} // namespace wf
