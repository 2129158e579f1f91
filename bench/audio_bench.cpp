// Cost of the final mix: one 256-frame block, and offline rendering speed as a multiple of real time.
// Figures are printed as counters: "of_block" is the share of the block's real-time period a block
// costs on one core (target ≤ 0.01), "x_realtime" how many times faster than real time it renders.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace wf
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// A 220 Hz tone of one second, the same in both channels.
std::shared_ptr<AudioClip> ToneClip()
{
    std::vector<float> values(48000 * 2);
    for (std::size_t f = 0; f < 48000; ++f)
        values[2 * f] = values[2 * f + 1] = 0.5f * static_cast<float>(std::sin(0.0287979 * static_cast<double>(f)));
    return AudioClip::FromValues("tone", std::move(values), 2, 48000);
}

void Report(benchmark::State& state, double seconds, std::int64_t frames)
{
    const double audioSeconds = static_cast<double>(frames) / kRate;
    state.counters["x_realtime"] = audioSeconds / seconds;
    state.counters["of_block"] = seconds / audioSeconds;
}

// Eighteen looping clip sources, the plain playback path of the mixer.
void BM_MixBlockClipSources(benchmark::State& state)
{
    AudioMixer mixer(kRate, 2, 1024);
    OfflineAudioDevice device(mixer, kBlock);
    std::vector<std::unique_ptr<AudioSource>> sources;
    const auto clip = ToneClip();
    for (int i = 0; i < 18; ++i)
    {
        auto& source = *sources.emplace_back(std::make_unique<AudioSource>(mixer));
        source.SetClip(clip);
        source.SetLoop(true);
        source.SetPitch(1.0f + 0.01f * static_cast<float>(i));
        source.Play();
    }
    std::vector<float> block(kBlock * 2);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        device.RenderInto(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
        frames += kBlock;
    }
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), frames);
}
BENCHMARK(BM_MixBlockClipSources);
} // namespace
} // namespace wf
