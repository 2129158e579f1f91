/*
 * Checks that an output keeps its mixer's clock moving whether or not a device opens, and that
 * offline rendering is exact. The AudioOutput tests watch a clock that advances on its own time,
 * so they wait for it with a deadline. The offline test drives the mixer itself through Render, so
 * it can expect exact counts.
 */
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/system_device.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace wf
{
namespace
{
// Polls until the clock reaches `frames`; after ten seconds it returns false, so a stuck clock
// fails the test instead of hanging it.
bool WaitForClock(const AudioMixer& mixer, std::int64_t frames)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.ClockFrames() < frames)
    {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(AudioOutput, NoneRunsTheSilentFallbackAndSaysSoOnce)
{
    AudioMixer mixer;
    test::CapturedLog log;
    AudioOutput output(mixer);
    EXPECT_FALSE(output.Open("none"));
    EXPECT_FALSE(output.UsesDevice());
    EXPECT_TRUE(output.IsRunning());
    EXPECT_EQ(output.Description(), "silent (no audio device)");
    // The fallback keeps the audio clock running like a device would.
    EXPECT_TRUE(WaitForClock(mixer, 4800));
    // The clock moves in whole blocks of 256, so this holds whenever it is read.
    EXPECT_EQ(mixer.ClockFrames() % 256, 0);

    // Case does not matter here, and falling back again on the same output logs nothing new.
    EXPECT_FALSE(output.Open("NONE"));
    EXPECT_EQ(log.Count("No audio device opened"), 1);
    output.Close();
    EXPECT_FALSE(output.IsRunning());
    const auto stopped = mixer.ClockFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer.ClockFrames(), stopped);
}

TEST(AudioOutput, UnknownDeviceTypeFallsBackWithTheReason)
{
    AudioMixer mixer;
    test::CapturedLog log;
    AudioOutput output(mixer);
    EXPECT_FALSE(output.Open("NoSuchDriver"));
    EXPECT_TRUE(output.IsRunning());
    EXPECT_EQ(log.Count("NoSuchDriver"), 1);
}

TEST(AudioOutput, DefaultDeviceEitherPlaysOrFallsBack)
{
    // Whether this machine has a sound card is not known; either way the output must run.
    AudioMixer mixer;
    AudioOutput output(mixer);
    const bool device = output.Open("");
    EXPECT_EQ(device, output.UsesDevice());
    EXPECT_TRUE(output.IsRunning());
    EXPECT_TRUE(WaitForClock(mixer, 2048));
    if (device)
    {
        EXPECT_GT(mixer.SampleRate(), 0.0);
        EXPECT_FALSE(output.Description().empty());
    }
}

TEST(OfflineAudioDevice, RendersExactlyWhatIsAskedInBlocks)
{
    test::OfflineAudio audio(48000.0, 2, 100);
    AudioSource source(audio.mixer);
    std::vector<int> sizes;
    sizes.reserve(8);
    source.SetCallback(
        [&](float*, int frames, int)
        {
            sizes.push_back(frames);
            return false;
        });
    source.Play();
    const auto out = audio.Render(350);
    // 350 frames of two channels make 700 values, and blocks of 100 leave a last one of 50.
    // Returning false does not end the callback's calls.
    EXPECT_EQ(out.size(), 700u);
    EXPECT_EQ(sizes, (std::vector<int>{100, 100, 100, 50}));
    EXPECT_EQ(audio.mixer.ClockFrames(), 350);
}
} // namespace
} // namespace wf
