// The drum picker: one whole list build (151 sounds loaded, their waveforms drawn, one item a frame)
// and one scroll frame of the built list (the list moved and the picker repainted at 1600 × 780 with
// JUCE's software renderer; the frame budget is about 16 ms, a smooth scroll wants well under it).
#include "library/sound_catalog.h"
#include "library/sound_picker.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_loader.h"
#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"

#include <benchmark/benchmark.h>
#include <string>

namespace wf
{
namespace
{
// A drum picker on its own overlay, as the main screen has it.
struct DrumPicker
{
    DrumPicker()
    {
        root.setBounds(0, 0, 1920, 1080);
        overlay.SetRect(160, 150, 1600, 780);
        overlay.SetColour(Theme::kSurface);
        picker = &BuildSoundPicker(
            overlay, title, prompt, {"List", "Loading", "Search", "Undo", "Close"}, mixer,
            BeatAudioClipList::SOUNDS,
            [this](std::string_view name)
            { return ClipLoader::LoadBuiltIn(std::string(kDrumFolder) + std::string(name), mixer); },
            kDrumPreviewEnd, Theme::kDrums.getARGB());
    }
    // Opens the picker and runs frames until its list is built; the frames it took.
    int Build()
    {
        picker->Open("Audio Row 1", "", "");
        int frames = 0;
        while (!picker->Built() && frames < 1000)
        {
            loop.RunFrame();
            ++frames;
        }
        return frames;
    }

    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    AudioMixer mixer;
    ScreenObject root{"root"};
    ImageView& overlay = root.AddChild<ImageView>("Picker");
    TextView& title = overlay.AddChild<TextView>("Title", "", "Audio Row 1");
    TextView& prompt = overlay.AddChild<TextView>("Prompt");
    SoundPicker* picker = nullptr;
};

void BM_DrumListBuild(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    for (auto _ : state)
    {
        DrumPicker drums;
        state.counters["frames"] = drums.Build();
        state.counters["items"] = static_cast<double>(drums.picker->Items().size());
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
BENCHMARK(BM_DrumListBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrumListScrollFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    {
        DrumPicker drums;
        drums.Build();
        ScrollView& list = *drums.picker->Parts().list;
        juce::Image image(juce::Image::ARGB, 1600, 780, true, juce::SoftwareImageType());
        double position = 0.0;
        for (auto _ : state)
        {
            // A finger's fling: a little further down the list every frame.
            position = position >= 1.0 ? 0.0 : position + 0.004;
            list.SetPosition(position);
            drums.loop.RunFrame();
            juce::Graphics g(image);
            drums.overlay.paintEntireComponent(g, true);
            benchmark::DoNotOptimize(image.getPixelAt(800, 400));
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
BENCHMARK(BM_DrumListScrollFrame)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace wf
