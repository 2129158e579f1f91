// The whole app offline and the main screen's drawing: `render --demo` speed as a multiple of real
// time (counter "x_realtime", target at least 300) including the frame loop and every tap of the
// demo beat, and one full repaint of the main screen at 1920 × 1080 with JUCE's software renderer
// (target at most 8 ms); the build of the main screen a render makes (its sounds loaded beforehand,
// so the figure is the screen's own), one frame of the playing main screen's loop and one in which
// nothing changes.
#include "app/main_screen_layout.h"
#include "app/main_screen_voices.h"
#include "app/render_command.h"
#include "platform/audio/audio_mixer.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/design_surface.h"
#include "platform/screen/theme.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace wf
{
namespace
{
void BM_RenderDemo(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = static_cast<double>(state.range(0));
    const auto out = std::filesystem::temp_directory_path() / "wubforge-bench-demo.wav";
    double multiple = 0, audio = 0, wall = 0;
    for (auto _ : state)
    {
        const RenderReport report = RenderDemo(seconds, out);
        if (!report.ok)
            state.SkipWithError("the demo beat could not be written");
        audio += report.seconds;
        wall += report.wallSeconds;
    }
    multiple = wall > 0 ? audio / wall : 0;
    state.counters["x_realtime"] = multiple;
    std::filesystem::remove(out);
}
BENCHMARK(BM_RenderDemo)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MainScreenFullRepaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    {
        FrameLoop loop(std::make_unique<ManualClock>(1.0 / 60.0));
        AudioMixer mixer;
        DesignSurface surface;
        surface.setSize(Theme::kDesignWidth, Theme::kDesignHeight);
        MainScreenContext context;
        context.mixer = &mixer;
        surface.Stage().AdoptChild(BuildMainScreen(context)).Stretch();
        loop.RunFrames(10);
        juce::Image image(juce::Image::ARGB, Theme::kDesignWidth, Theme::kDesignHeight, true,
                          juce::SoftwareImageType());
        for (auto _ : state)
        {
            juce::Graphics g(image);
            surface.paintEntireComponent(g, true);
            benchmark::DoNotOptimize(image.getPixelAt(960, 540));
        }
        surface.Stage().RemoveAllChildren();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
BENCHMARK(BM_MainScreenFullRepaint)->Unit(benchmark::kMillisecond);

// What a render builds its main screen on: a manual frame loop, a final mix with the rows' first
// sounds loaded, a stage and the render's context (no visualizers, no lead sounds).
struct RenderStage
{
    RenderStage()
    {
        stage.setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
        context.mixer = &mixer;
        context.visualizers = false;
        context.leadSounds = false;
        context.firstSounds = &sounds;
    }
    ~RenderStage() { stage.RemoveAllChildren(); }
    void Build() { stage.AdoptChild(BuildMainScreen(context)).Stretch(); }

    juce::ScopedJuceInitialiser_GUI juce;
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    AudioMixer mixer;
    const FirstRowClips sounds = LoadFirstRowSounds(mixer.SampleRate(), mixer.Channels());
    ScreenObject stage{"Stage"};
    MainScreenContext context;
};

// Builds the main screen as a render does and takes it down untimed.
void BM_MainScreenBuild(benchmark::State& state)
{
    RenderStage render;
    for (auto _ : state)
    {
        render.Build();
        state.PauseTiming();
        render.stage.RemoveAllChildren();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainScreenBuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One frame of the main screen while its transport plays (the lights move every few frames),
// between blocks of its audio, as a render runs it.
void BM_MainScreenFrame(benchmark::State& state)
{
    RenderStage render;
    render.Build();
    std::vector<float> block(800 * 2);
    for (int frame = 0; frame < 120; ++frame) // the transport starts and the first frames' work is done
    {
        render.loop.RunFrame();
        render.mixer.Render(block.data(), 800);
    }
    for (auto _ : state)
    {
        render.loop.RunFrame();
        state.PauseTiming();
        render.mixer.Render(block.data(), 800);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// One frame of the main screen in which nothing changes: no audio is rendered, so no step fires and
// no light or clock moves; what is left is the loop's and the components' cost of looking. With
// range 1 a sweep through 1 MiB (twice a core's own cache) between frames leaves the cache about as
// a render's mix blocks do.
void BM_MainScreenIdleFrame(benchmark::State& state)
{
    RenderStage render;
    render.Build();
    render.loop.RunFrames(120); // the start-up frames' work is done
    const bool evict = state.range(0) != 0;
    std::vector<char> sweep(evict ? std::size_t{1} << 20 : 0);
    for (auto _ : state)
    {
        render.loop.RunFrame();
        if (evict)
        {
            state.PauseTiming();
            for (std::size_t i = 0; i < sweep.size(); i += 64)
                sweep[i] = static_cast<char>(sweep[i] + 1);
            benchmark::DoNotOptimize(sweep.data());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MainScreenIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(40000);
} // namespace
} // namespace wf
