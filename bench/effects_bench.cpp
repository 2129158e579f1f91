// Cost of the voices' effects: one 256-frame block of the final mix with the main screen's 22 sources
// busy (the 18 row voices firing every step with tails sounding, the 4 lead players looping their
// sounds), first with every effect unit off, then with all six units on in every source, at the
// per-row defaults (the Sewer pipe room) and in the dearest room (Dizzy: wobble and echo).
// The time is one block's; the counter "of_block" is the share of the block's real-time period it
// costs on one core (target ≤ 0.01).
#include "app/main_screen_voices.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace wf
{
namespace
{
constexpr double kEffectsRate = 48000.0;
constexpr int kEffectsBlock = 256;

enum Effects : int
{
    kNone = 0,
    kAllSix = 1,
    kAllSixDizzy = 2
};

// The main screen's voices and lead players as the layout builds them, all playing.
struct BusyScreen
{
    explicit BusyScreen(int effects)
    {
        const auto voices = BuildRowVoices(root, mixer);
        const auto leads = BuildLeadPlayers(root, mixer);
        loop.RunFrames(2);
        for (auto* voice : voices)
        {
            for (auto& step : voice->sequence)
                step = true;
            voice->SET_VOLUME(8);
            voice->Play();
        }
        for (auto* lead : leads)
        {
            lead->Source()->SetLoop(true);
            lead->Source()->Play();
        }
        std::vector<VoiceEffects*> all(voices.begin(), voices.end());
        all.insert(all.end(), leads.begin(), leads.end());
        for (auto* voice : all)
        {
            const bool on = effects != kNone;
            voice->HiGHPASS_SET_ON_OFF(on);
            voice->LOWPASS_SET_ON_OFF(on);
            voice->DiSTORTiON_SET_ON_OFF(on);
            voice->REVERB_SET_ON_OFF(on);
            voice->ECHO_SET_ON_OFF(on);
            voice->CHORUS_SET_ON_OFF(on);
            voice->SET_REVERB(effects == kAllSixDizzy ? 1 : 4);
            // Cutoffs that leave the sound audible through both filters.
            voice->SET_HiGHPASS_CUT_OFF(100);
            voice->SET_LOWPASS_CUT_OFF(5000);
        }
        device.Render(static_cast<std::int64_t>(kEffectsRate)); // a second in: tails and rooms are ringing
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AudioMixer mixer{kEffectsRate, 2, 1024};
    OfflineAudioDevice device{mixer, kEffectsBlock};
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
};

void BM_FinalMixBlock22BusySources(benchmark::State& state)
{
    BusyScreen busy(static_cast<int>(state.range(0)));
    std::vector<float> block(kEffectsBlock * 2);
    for (auto _ : state)
    {
        busy.device.RenderInto(block.data(), kEffectsBlock);
        benchmark::DoNotOptimize(block.data());
    }
    // Wall time per second of audio rendered: the share of the real-time period.
    state.counters["of_block"] = benchmark::Counter(
        kEffectsBlock / kEffectsRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FinalMixBlock22BusySources)
    ->ArgName("effects")
    ->Arg(kNone)
    ->Arg(kAllSix)
    ->Arg(kAllSixDizzy)
    ->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace wf
