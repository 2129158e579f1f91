// The final mix of a render on several threads: one 800-frame block (a UI frame's audio, as the
// render mixes it) of the main screen's 18 row voices firing every step with tails sounding, a third
// of them through an echo, a third into a reverb room and a quarter through a chorus, with the master
// limiter on; the voices rendered on 1 to 6 threads and summed in order. "x_one_thread" is the
// block's cost as a multiple of one thread's (when that ran first in the same process). The light
// block is a beat's usual one: each voice on three or four steps of sixteen, no effects, so the
// block is a few microseconds and what the threads cost to hand it round shows.
#include "app/main_screen_voices.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_mixer.h"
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
constexpr double kThreadsRate = 48000.0;
constexpr int kThreadsBlock = 800;

struct ThreadsBusyScreen
{
    explicit ThreadsBusyScreen(bool light)
    {
        mixer.SetLimiterEnabled(true);
        const auto voices = BuildRowVoices(root, mixer);
        loop.RunFrames(2);
        for (std::size_t index = 0; index < voices.size(); ++index)
        {
            Sequencer* voice = voices[index];
            for (std::size_t step = 0; step < voice->sequence.size(); ++step)
                voice->sequence[step] = !light || (step + index) % 5 == 0;
            voice->SET_VOLUME(8);
            voice->Play();
            voice->ECHO_SET_ON_OFF(!light && index % 3 == 0);
            voice->REVERB_SET_ON_OFF(!light && index % 3 == 1);
            voice->CHORUS_SET_ON_OFF(!light && index % 4 == 2);
        }
        device.Render(static_cast<std::int64_t>(kThreadsRate)); // a second in: tails and rooms ring
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AudioMixer mixer{kThreadsRate, 2, 1024};
    OfflineAudioDevice device{mixer, 1024};
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
};

double gOneThreadBlock[2] = {0.0, 0.0};

void FinalMixBlockOnThreads(benchmark::State& state, bool light)
{
    const int threads = static_cast<int>(state.range(0));
    ThreadsBusyScreen busy(light);
    busy.mixer.SetRenderThreads(threads);
    std::vector<float> block(kThreadsBlock * 2);
    // Each block's own time too: on a machine shared with other work, the quick blocks show the cost
    // of the scheme, the slow ones the machine.
    std::vector<double> blocks;
    blocks.reserve(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const auto before = std::chrono::steady_clock::now();
        busy.device.RenderInto(block.data(), kThreadsBlock);
        benchmark::DoNotOptimize(block.data());
        if (blocks.size() < blocks.capacity())
            blocks.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count());
    }
    if (!blocks.empty())
    {
        std::sort(blocks.begin(), blocks.end());
        state.counters["p10_us"] = blocks[blocks.size() / 10];
        state.counters["p50_us"] = blocks[blocks.size() / 2];
    }
    const double perBlock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    busy.mixer.SetRenderThreads(1);
    double& oneThread = gOneThreadBlock[light ? 1 : 0];
    if (threads == 1)
        oneThread = perBlock;
    else if (oneThread > 0.0)
        state.counters["x_one_thread"] = perBlock / oneThread;
}

void BM_FinalMixBlockOnThreads(benchmark::State& state)
{
    FinalMixBlockOnThreads(state, false);
}

void BM_FinalMixLightBlockOnThreads(benchmark::State& state)
{
    FinalMixBlockOnThreads(state, true);
}

void ThreadCounts(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("threads")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->UseRealTime()->Unit(
        benchmark::kMicrosecond);
}
BENCHMARK(BM_FinalMixBlockOnThreads)->Apply(ThreadCounts);
BENCHMARK(BM_FinalMixLightBlockOnThreads)->Apply(ThreadCounts);
} // namespace
} // namespace wf
