// The main screen through a long run of scripted taps, set changes, tempo, step counts and effect
// changes while a second thread renders its audio as the sound device would, both paced at real
// time. Under ThreadSanitizer (scripts/test.sh tsan) it shows any sharing between the screen and the
// audio thread that is not guarded. WUBFORGE_SOAK_SECONDS sets its length: 10 s by default, 600 for a
// long run by hand.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "engine/voice_effects.h"
#include "model/group.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace wf
{
namespace
{
using Clock = std::chrono::steady_clock;

// The groups with a step grid.
constexpr std::array kStepGroups = {Group::Drums, Group::Bass, Group::Samples};

double SoakSeconds()
{
    const char* text = std::getenv("WUBFORGE_SOAK_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 10.0;
    return seconds > 0.0 ? seconds : 10.0;
}

// One change to a voice's effects, as the effects panel makes them: a switch flipped, or a unit's
// parameter, the pitch or the pan set anywhere in its range.
void TouchEffects(Sequencer& voice, std::mt19937& random)
{
    auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    switch (random() % 12)
    {
    case 0: voice.HiGHPASS_ON_OFF(); break;
    case 1: voice.LOWPASS_ON_OFF(); break;
    case 2: voice.DiSTORTiON_ON_OFF(); break;
    case 3: voice.REVERB_ON_OFF(); break;
    case 4: voice.ECHO_ON_OFF(); break;
    case 5: voice.CHORUS_ON_OFF(); break;
    case 6:
        voice.SET_HiGHPASS_CUT_OFF(static_cast<int>(between(20, 20000)));
        voice.SET_LOWPASS_RESONANCE(between(0.5f, 5));
        break;
    case 7: voice.SET_DiSTORTiON(between(0, 1)); break;
    case 8: voice.SET_REVERB(1 + static_cast<int>(random() % 7)); break;
    case 9:
        voice.SET_ECHO_DELAY(static_cast<int>(between(10, 1000)));
        voice.SET_ECHO_DECAY_RATiO(between(0, 1));
        voice.SET_ECHO_WETMiX(between(0, 1));
        break;
    case 10:
        voice.SET_CHORUS_DELAY(between(1, 50));
        voice.SET_CHORUS_RATE(between(0.1f, 10));
        voice.SET_CHORUS_DEPTH(between(0, 1));
        break;
    default:
        voice.SET_PiTCH(between(0.5f, 2));
        voice.SET_STEREO_PAN(between(-1, 1));
        break;
    }
}

TEST(MainScreenSoak, TapsSetsTempoStepsAndEffectsWhileAudioRendersOnItsOwnThread)
{
    const double seconds = SoakSeconds();
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    // Every voice gets its six effect units, as the effects panel needs them.
    int withEffects = 0;
    for (int row = 0; row < 18; ++row)
        if (AudioSource* source = screen.Voice(row).Source())
            withEffects += source->Effects().Size() > 0 || InstallVoiceEffectUnits(*source) ? 1 : 0;
    EXPECT_EQ(withEffects, 18);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> badValues{0};
    std::thread audio([&] {
        OfflineAudioDevice device(screen.Mixer(), MainScreenHarness::kBlockFrames);
        std::vector<float> block(MainScreenHarness::kBlockFrames * MainScreenHarness::kChannels);
        const auto period = std::chrono::duration<double>(MainScreenHarness::kBlockFrames / MainScreenHarness::kSampleRate);
        auto due = Clock::now();
        while (!stop.load(std::memory_order_relaxed))
        {
            device.RenderInto(block.data(), MainScreenHarness::kBlockFrames);
            for (const float value : block)
                badValues += std::isfinite(value) ? 0 : 1;
            ++blocks;
            due += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(due);
        }
    });

    // What a restless finger does: steps of every group, sets of every group, transport, tempo,
    // step counts, clearing, effects and the back key.
    const std::vector<std::string> controls = {
        "PlayButton",   "StopButton",   "TempoUpButton", "TempoDownButton", "StepUpButton", "StepDownButton",
        "ClearButton",  "DRUM_PAD_1",   "DRUM_PAD_2",    "DRUM_PAD_3",      "DRUM_PAD_4",   "BASS_PAD_1",
        "BASS_PAD_2",   "BASS_PAD_3",   "BASS_PAD_4",    "SAMPLE_PAD_1",    "SAMPLE_PAD_2", "SAMPLE_PAD_3",
        "SAMPLE_PAD_4", "LEAD_PAD_1",   "LEAD_PAD_2"};
    std::mt19937 random(20240517);
    long frames = 0, taps = 0, steps = 0, effects = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto due = start;
    while (Clock::now() < end)
    {
        switch (random() % 7)
        {
        case 0:
        case 1:
            steps += screen.PressStep(kStepGroups[random() % kStepGroups.size()], static_cast<int>(random() % 6),
                                      static_cast<int>(random() % (random() % 4 == 0 ? 64 : 16)))
                         ? 1
                         : 0;
            break;
        case 2: taps += screen.Press(controls[random() % controls.size()]) ? 1 : 0; break;
        case 3:
            TouchEffects(screen.Voice(static_cast<int>(random() % 18)), random);
            ++effects;
            break;
        case 4:
            if (random() % 20 == 0)
                screen.BackKey();
            break;
        default: break;
        }
        screen.Loop().RunFrame();
        ++frames;
        due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
        std::this_thread::sleep_until(due);
    }
    stop = true;
    audio.join();

    const double ran = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("soak: %.0f s, %ld frames, %ld taps, %ld steps, %ld effect changes, %ld audio blocks\n", ran, frames,
                taps, steps, effects, blocks.load());
    RecordProperty("soak_seconds", std::to_string(ran));
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(taps, 0);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(badValues.load(), 0) << "the mix held NaN or infinite values";
    const GrooveboxEngine& engine = screen.Engine();
    EXPECT_GE(engine.CURRENT_TEMPO, engine.TEMPO_MiN);
    EXPECT_LE(engine.CURRENT_TEMPO, engine.TEMPO_MAX);
}
} // namespace
} // namespace wf
