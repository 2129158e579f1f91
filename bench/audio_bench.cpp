// Cost of the final mix: one 256-frame block, and offline rendering speed as a multiple of real time.
// Figures are printed as counters: "of_block" is the share of the block's real-time period a block
// costs on one core (target ≤ 0.01), "x_realtime" how many times faster than real time it renders.
#include "engine/sequencer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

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

// Eighteen voices, each firing every step with two tails sounding (hits of 2.9 steps, 240 bpm), or
// playing an empty pattern: stepping on in silence.
struct BusyVoices
{
    explicit BusyVoices(bool silent = false)
    {
        const auto clip = ToneClip();
        std::vector<float> values(static_cast<std::size_t>(3000 * 29 / 10) * 2);
        std::copy_n(clip->Samples()->begin(), values.size(), values.begin());
        const auto hit = AudioClip::FromValues("hit", std::move(values), 2, 48000);
        for (int v = 0; v < 18; ++v)
        {
            auto& object = root.AddChild<ScreenObject>("voice");
            object.AddComponent<AudioSourceComponent>(mixer);
            Sequencer::Settings settings;
            settings.clip = hit;
            settings.bpm = 240;
            settings.signatureLo = 16;
            settings.maxBackBufferSize = 2;
            auto& voice = object.AddComponent<Sequencer>(settings);
            for (auto& step : voice.sequence)
                step = !silent;
            voices.push_back(&voice);
        }
        loop.RunFrames(2);
        for (auto* voice : voices)
        {
            voice->SET_VOLUME(8);
            voice->Play();
        }
        device.Render(3000 * 4); // tails are sounding from here on
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AudioMixer mixer{kRate, 2, 1024};
    OfflineAudioDevice device{mixer, kBlock};
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
    std::vector<Sequencer*> voices;
};

void BM_FinalMixBlock18BusyVoices(benchmark::State& state)
{
    BusyVoices busy;
    std::vector<float> block(kBlock * 2);
    std::int64_t frames = 0;
    int tails = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        busy.device.RenderInto(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
        frames += kBlock;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto* voice : busy.voices)
        tails += voice->SoundingTails();
    Report(state, seconds, frames);
    state.counters["tails"] = tails;
}
BENCHMARK(BM_FinalMixBlock18BusyVoices);

// The same voices muted and unmuted every block, so every hit and tail is always fading.
void BM_FinalMixBlock18FadingVoices(benchmark::State& state)
{
    BusyVoices busy;
    std::vector<float> block(kBlock * 2);
    std::int64_t frames = 0;
    bool muted = false;
    double seconds = 0.0;
    for (auto _ : state)
    {
        muted = !muted;
        for (auto* voice : busy.voices)
            voice->Mute(muted);
        const auto start = std::chrono::steady_clock::now();
        busy.device.RenderInto(block.data(), kBlock);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(block.data());
        frames += kBlock;
    }
    Report(state, seconds, frames);
}
BENCHMARK(BM_FinalMixBlock18FadingVoices);

// The same voices playing with nothing to sound: each still steps on, at next to no cost.
void BM_FinalMixBlock18SilentVoices(benchmark::State& state)
{
    BusyVoices silent(true);
    std::vector<float> block(kBlock * 2);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        silent.device.RenderInto(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
        frames += kBlock;
    }
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), frames);
}
BENCHMARK(BM_FinalMixBlock18SilentVoices);

void BM_OfflineRender60s18BusyVoices(benchmark::State& state)
{
    BusyVoices busy;
    std::vector<float> out(static_cast<std::size_t>(kRate) * 60 * 2);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        busy.device.RenderInto(out.data(), static_cast<std::int64_t>(kRate) * 60);
        benchmark::DoNotOptimize(out.data());
        frames += static_cast<std::int64_t>(kRate) * 60;
    }
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), frames);
}
BENCHMARK(BM_OfflineRender60s18BusyVoices)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace wf
