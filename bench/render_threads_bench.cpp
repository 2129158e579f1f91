// The final mix of a render on several threads: one 800-frame block (a UI frame's audio, as the
// render mixes it) of the main screen's 18 row voices firing every step with tails sounding, a third
// of them through an echo, a third into a reverb room and a quarter through a chorus, with the master
// limiter on; the voices rendered on 1 to 6 threads and summed in order. "x_one_thread" is the
// block's cost as a multiple of one thread's (when that ran first in the same process).
#include "app/main_screen_voices.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace wf
{
namespace
{
constexpr double kThreadsRate = 48000.0;
constexpr int kThreadsBlock = 800;

struct ThreadsBusyScreen
{
    ThreadsBusyScreen()
    {
        mixer.SetLimiterEnabled(true);
        const auto voices = BuildRowVoices(root, mixer);
        loop.RunFrames(2);
        for (std::size_t index = 0; index < voices.size(); ++index)
        {
            Sequencer* voice = voices[index];
            for (auto& step : voice->sequence)
                step = true;
            voice->SET_VOLUME(8);
            voice->Play();
            voice->ECHO_SET_ON_OFF(index % 3 == 0);
            voice->REVERB_SET_ON_OFF(index % 3 == 1);
            voice->CHORUS_SET_ON_OFF(index % 4 == 2);
        }
        device.Render(static_cast<std::int64_t>(kThreadsRate)); // a second in: tails and rooms ring
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AudioMixer mixer{kThreadsRate, 2, 1024};
    OfflineAudioDevice device{mixer, 1024};
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
};

double gOneThreadBlock = 0.0;

void BM_FinalMixBlockOnThreads(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    ThreadsBusyScreen busy;
    busy.mixer.SetRenderThreads(threads);
    std::vector<float> block(kThreadsBlock * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        busy.device.RenderInto(block.data(), kThreadsBlock);
        benchmark::DoNotOptimize(block.data());
    }
    const double perBlock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    busy.mixer.SetRenderThreads(1);
    if (threads == 1)
        gOneThreadBlock = perBlock;
    else if (gOneThreadBlock > 0.0)
        state.counters["x_one_thread"] = perBlock / gOneThreadBlock;
}
BENCHMARK(BM_FinalMixBlockOnThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(6)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace wf
