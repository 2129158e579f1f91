// The whole app offline and the main screen's drawing: `render --demo` speed as a multiple of real
// time (counter "x_realtime", target at least 300) including the frame loop and every tap of the
// demo beat, and one full repaint of the main screen at 1920 × 1080 with JUCE's software renderer
// (target at most 8 ms).
#include "app/main_screen_layout.h"
#include "app/render_command.h"
#include "platform/audio/audio_mixer.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/design_surface.h"
#include "platform/screen/theme.h"

#include <benchmark/benchmark.h>

#include <filesystem>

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
} // namespace
} // namespace wf
