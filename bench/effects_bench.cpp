// Cost of the voices' effects: one 256-frame block of the final mix with the main screen's 22 sources
// busy (the 18 row voices firing every step with tails sounding, the 4 lead players looping their
// sounds), first with every effect unit off, then with all six units on in every source, at the
// per-row defaults (every row in the Sewer pipe room), in the dearest room (Dizzy: wobble and echo),
// and with the rows spread over all seven rooms (the dearest case of the shared rooms: seven awake).
// The time is one block's; the counter "of_block" is the share of the block's real-time period it
// costs on one core (target ≤ 0.01), "x_no_effects" the block's cost as a multiple of the block
// without effects (when that ran first in the same process).
#include "app/main_screen_voices.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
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
    kAllSixDizzy = 2,
    kAllSixEveryRoom = 3
};

// Room number (1 .. 7) of source `index` for a choice of effects.
int RoomOf(int effects, std::size_t index)
{
    if (effects == kAllSixEveryRoom)
        return static_cast<int>(index % 7) + 1;
    return effects == kAllSixDizzy ? 1 : 4;
}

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
        for (std::size_t index = 0; index < all.size(); ++index)
        {
            VoiceEffects* voice = all[index];
            const bool on = effects != kNone;
            voice->HiGHPASS_SET_ON_OFF(on);
            voice->LOWPASS_SET_ON_OFF(on);
            voice->DiSTORTiON_SET_ON_OFF(on);
            voice->REVERB_SET_ON_OFF(on);
            voice->ECHO_SET_ON_OFF(on);
            voice->CHORUS_SET_ON_OFF(on);
            voice->SET_REVERB(RoomOf(effects, index));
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

// Seconds of one block without effects, once that case has run.
double gNoEffectsBlock = 0.0;

void BM_FinalMixBlock22BusySources(benchmark::State& state)
{
    const int effects = static_cast<int>(state.range(0));
    BusyScreen busy(effects);
    std::vector<float> block(kEffectsBlock * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        busy.device.RenderInto(block.data(), kEffectsBlock);
        benchmark::DoNotOptimize(block.data());
    }
    const double perBlock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    // Wall time per second of audio rendered: the share of the real-time period.
    state.counters["of_block"] = benchmark::Counter(
        kEffectsBlock / kEffectsRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (effects == kNone)
        gNoEffectsBlock = perBlock;
    else if (gNoEffectsBlock > 0.0)
        state.counters["x_no_effects"] = perBlock / gNoEffectsBlock;
}
BENCHMARK(BM_FinalMixBlock22BusySources)
    ->ArgName("effects")
    ->Arg(kNone)
    ->Arg(kAllSix)
    ->Arg(kAllSixDizzy)
    ->Arg(kAllSixEveryRoom)
    ->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace wf
