// The visualizers' cost per frame of the 60-per-second frame loop (a budget of 16.7 ms): the spectrum
// bars and the level meter reading a busy final mix (collecting 800 frames of the mix, one FFT of
// 2048 points, 32 bars and 16 bands), and the repaint their moving bars cause on the real main screen
// with the demo beat playing, painted with JUCE's software renderer at 1920 × 1080.
// Counters: "budget_pct" is the share of one frame's budget.
#include "app/main_screen_layout.h"
#include "app/render_command.h"
#include "core/screen_contract.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/offline_device.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/preference_store.h"
#include "platform/screen/design_surface.h"
#include "platform/screen/theme.h"
#include "visual/visualizers.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>

namespace wf
{
namespace
{
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kAudioFramesPerFrame = 800;

// A chord of a bass note and two treble notes, one second long, looping.
std::shared_ptr<AudioClip> Chord()
{
    std::vector<float> values(2 * 48000);
    for (std::size_t f = 0; f < values.size() / 2; ++f)
    {
        const double t = static_cast<double>(f) / 48000.0;
        const auto v = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 110 * t) +
                                          0.1 * std::sin(2 * std::numbers::pi * 1760 * t) +
                                          0.1 * std::sin(2 * std::numbers::pi * 2500 * t));
        values[2 * f] = values[2 * f + 1] = v;
    }
    return AudioClip::FromValues("Chord", std::move(values), 2, 48000);
}

void ReportBudget(benchmark::State& state, double totalSeconds)
{
    const double ms =
        state.iterations() > 0 ? 1000.0 * totalSeconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["ms_per_frame"] = ms;
    state.counters["budget_pct"] = 100.0 * ms / kFrameBudgetMs;
}

// The visualizers' own work in one frame (the audio of the frame is rendered outside the timing).
void BM_VisualizersFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FrameLoop loop(std::make_unique<ManualClock>(1.0 / 60.0));
    AudioMixer mixer;
    OfflineAudioDevice device(mixer, 256);
    ScreenObject stage("Stage");
    stage.setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
    AddVisualizers(stage, mixer,
                   {.holderName = screen::kVisualizers,
                    .rhythmBarsName = screen::kRhythmBars,
                    .soundBarTag = screen::kSoundBarTag,
                    .meterName = screen::kVisualizerFreq,
                    .drawnAbove = {},
                    .spectrumRuns = {{200, 854, 270, 34, 16}, {1616, 854, 270, 34, 16}},
                    .meterRuns = {{672, 854, 270, 34, 8}, {1144, 854, 270, 34, 8}}});
    AudioSource source(mixer);
    source.SetClip(Chord());
    source.SetLoop(true);
    source.Play();
    std::vector<float> audio(2 * kAudioFramesPerFrame);
    double seconds = 0;
    for (auto _ : state)
    {
        device.RenderInto(audio.data(), kAudioFramesPerFrame);
        const auto start = std::chrono::steady_clock::now();
        loop.RunFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportBudget(state, seconds);
    stage.RemoveAllChildren();
}
BENCHMARK(BM_VisualizersFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One frame of the main screen with the demo beat playing: the frame loop, then the repaint of the
// strip the bars move in (state.range(0) = 1), or of the whole screen for comparison (0).
void BM_MainScreenFrameWithMovingBars(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    {
        FrameLoop loop(std::make_unique<ManualClock>(1.0 / 60.0));
        AudioMixer mixer;
        OfflineAudioDevice device(mixer, 256);
        MemoryPreferenceStore store;
        DesignSurface surface;
        surface.setSize(Theme::kDesignWidth, Theme::kDesignHeight);
        MainScreenContext context;
        context.mixer = &mixer;
        context.store = &store;
        ScreenObject& screen = surface.Stage().AdoptChild(BuildMainScreen(context));
        screen.Stretch();
        std::vector<float> audio(2 * kAudioFramesPerFrame);
        int frame = 0;
        std::size_t nextTap = 0;
        const auto& taps = DemoBeat();
        const auto advance = [&]
        {
            loop.RunFrame();
            while (nextTap < taps.size() && taps[nextTap].frame <= frame)
                PressDemoTap(screen, taps[nextTap++]);
            device.RenderInto(audio.data(), kAudioFramesPerFrame);
            ++frame;
        };
        for (int i = 0; i < 240; ++i) // the beat is programmed and playing
            advance();
        const bool strip = state.range(0) == 1;
        const juce::Rectangle<int> area =
            strip ? juce::Rectangle<int>(20, 848, 1880, 44) : surface.getLocalBounds();
        juce::Image image(juce::Image::ARGB, Theme::kDesignWidth, Theme::kDesignHeight, true,
                          juce::SoftwareImageType());
        double seconds = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            advance();
            juce::Graphics g(image);
            g.reduceClipRegion(area);
            surface.paintEntireComponent(g, true);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(image.getPixelAt(300, 870));
        }
        ReportBudget(state, seconds);
        state.SetLabel(strip ? "frame + repaint of the bars' strip" : "frame + repaint of the whole screen");
        surface.Stage().RemoveAllChildren();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
BENCHMARK(BM_MainScreenFrameWithMovingBars)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
} // namespace wf
