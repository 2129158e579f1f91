// The audio thread never allocates: rendering busy voices (steps, tails, clip changes in between,
// seeks, mute, the fades of stop and pause) makes no call to operator new. This file replaces the
// global operator new and delete (every plain and nothrow form, all on malloc and free) for the test
// program, to count the calls made on a thread while it renders.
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
    std::vector<float> block(256 * 2);
    const auto render = [&](int blocks) {
        tCounting = true;
        tAllocations = 0;
        for (int b = 0; b < blocks; ++b)
            rig.audio.device.RenderInto(block.data(), 256);
        tCounting = false;
        return tAllocations;
    };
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
} // namespace
} // namespace wf
