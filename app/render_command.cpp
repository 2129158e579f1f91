#include "app/render_command.h"

#include "app/main_screen_layout.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/offline_device.h"
#include "platform/audio/wav_writer.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/theme.h"
#include "platform/preference_store.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace wf
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 256;
constexpr int kFramesPerSecond = 60;


// Builds the taps one after another, one a frame, from a starting frame.
class TapList
{
public:
    explicit TapList(std::vector<DemoTap>& taps) : _taps(taps) {}
    TapList& At(int frame)
    {
        _frame = frame;
        return *this;
    }
    TapList& Key(std::string_view name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            _taps.push_back({_frame++, name.data(), 0, 0});
        return *this;
    }
    // Steps of one row of a group (0 drums, 1 bass, 2 samples).
    TapList& Steps(int group, int row, std::initializer_list<int> steps)
    {
        for (int step : steps)
            _taps.push_back({_frame++, nullptr, row, group * 64 + step});
        return *this;
    }

private:
    std::vector<DemoTap>& _taps;
    int _frame = 0;
};

// True when at least one row voice holds a sound that is not silence.
bool AnyRowSounds(const MainScreenParts& parts)
{
    for (const Sequencer* voice : parts.voices)
        if (voice != nullptr && voice->clip != nullptr && voice->clip->Samples() != nullptr)
            for (const float value : *voice->clip->Samples())
                if (value != 0.0f)
                    return true;
    return false;
}

std::vector<DemoTap> MakeDemoBeat()
{
    constexpr int drums = 0, bass = 1, samples = 2;
    std::vector<DemoTap> taps;
    TapList t(taps);
    // Drum set 1 is current at start: a dub groove of kick, snare, off-beat hats and a rim shot.
    t.At(5)
        .Steps(drums, 0, {0, 7, 8, 10})
        .Steps(drums, 1, {4, 12})
        .Steps(drums, 2, {2, 6, 10, 14})
        .Steps(drums, 5, {15});
    // Bass set 1: a line on A, C, E and D.
    t.At(24).Key(screen::kPads[4]).Steps(bass, 0, {0, 3, 6}).Steps(bass, 1, {8}).Steps(bass, 3, {11}).Steps(bass, 2, {14});
    // Sample set 1 over 32 steps: Am, F, C and G, one a bar.
    t.At(34).Key(screen::kPads[12]).Key(screen::kStepUpButton, 8);
    t.Steps(samples, 0, {0}).Steps(samples, 1, {8}).Steps(samples, 2, {16}).Steps(samples, 3, {24});
    // Drum set 2 over 32 steps: the groove, then a second bar that builds into a fill.
    t.At(50).Key(screen::kPads[1]).Key(screen::kStepUpButton, 8);
    t.Steps(drums, 0, {0, 7, 8, 10, 16, 23, 24, 26})
        .Steps(drums, 1, {4, 12, 20, 28, 30, 31})
        .Steps(drums, 2, {2, 6, 10, 14, 18, 22, 26})
        .Steps(drums, 5, {15, 27, 29});
    // Back to drum set 1 (its own 16 steps) until the 32-step set takes over, then a tempo change
    // and back again.
    t.At(100).Key(screen::kPads[0]);
    t.At(8 * kFramesPerSecond).Key(screen::kPads[1]);
    t.At(12 * kFramesPerSecond).Key(screen::kTempoUpButton);
    t.At(20 * kFramesPerSecond).Key(screen::kPads[0]);
    return taps;
}
} // namespace

const std::vector<DemoTap>& DemoBeat()
{
    static const std::vector<DemoTap> taps = MakeDemoBeat();
    return taps;
}

bool PressDemoTap(ScreenObject& mainScreen, const DemoTap& tap)
{
    ButtonView* button = nullptr;
    std::string what;
    if (tap.key != nullptr)
    {
        what = tap.key;
        button = dynamic_cast<ButtonView*>(mainScreen.FindByName(tap.key));
    }
    else if (tap.row >= 0 && tap.row < 6)
    {
        const std::string_view rowName = screen::kRowObjects[static_cast<std::size_t>(tap.row)];
        what = std::string(rowName) + " key " + std::to_string(tap.buttonIndex);
        if (ScreenObject* row = mainScreen.FindByName(rowName))
            button = row->FindNth<ButtonView>(tap.buttonIndex);
    }
    if (button == nullptr || !button->ShownInHierarchy())
    {
        Log::Warning("Demo beat: " + what + (button == nullptr ? " is missing" : " is hidden") + ", tap skipped");
        return false;
    }
    button->Click();
    return true;
}

RenderReport RenderDemo(double seconds, const std::filesystem::path& out,
                        const std::function<void(ScreenObject&, int)>& onFrame)
{
    RenderReport report;
    WavWriter wav;
    if (!wav.Open(out, static_cast<int>(kSampleRate), kChannels))
    {
        report.problem = wav.Problem();
        return report;
    }

    const auto started = std::chrono::steady_clock::now();
    AudioMixer mixer(kSampleRate, kChannels, 1024);
    mixer.SetLimiterEnabled(true); // the same final mix the app plays
    OfflineAudioDevice device(mixer, kBlockFrames);
    FrameLoop loop(std::make_unique<ManualClock>(1.0 / kFramesPerSecond));
    MemoryPreferenceStore store;
    ScreenObject stage("Stage");
    stage.setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
    {
        MainScreenContext context;
        context.mixer = &mixer;
        context.store = &store;
        ScreenObject& screen = stage.AdoptChild(BuildMainScreen(context));
        screen.Stretch();
    }
    ScreenObject& screen = *stage.Child(0);
    const MainScreenParts parts = FindMainScreenParts(screen);
    if (!AnyRowSounds(parts))
    {
        // Without a single sound the file would hold nothing but silence: keep the old one instead.
        report.problem = "none of the beat's sounds could be loaded from " + ClipLoader::ResourcesFolder().string();
        wav.Abandon();
        stage.RemoveAllChildren();
        return report;
    }

    const auto total = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * kChannels));
    const auto& taps = DemoBeat();
    std::size_t nextTap = 0;
    std::int64_t rendered = 0;
    for (int frame = 0; rendered < total; ++frame)
    {
        loop.RunFrame();
        while (nextTap < taps.size() && taps[nextTap].frame <= frame)
            PressDemoTap(screen, taps[nextTap++]);
        if (onFrame)
            onFrame(screen, frame);
        // Audio up to the end of this frame, in whole device blocks.
        const std::int64_t due = std::min(total, (static_cast<std::int64_t>(frame) + 1) *
                                                     static_cast<std::int64_t>(kSampleRate) / kFramesPerSecond);
        while (rendered < due)
        {
            const auto n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, total - rendered));
            device.RenderInto(block.data(), n);
            for (int i = 0; i < n * kChannels; ++i)
                report.peak = std::max(report.peak, std::abs(block[static_cast<std::size_t>(i)]));
            if (!wav.Write(block.data(), n))
                break; // a full disk: the rest would not fit either
            rendered += n;
        }
        if (!wav.IsOpen())
            break;
        if (frame == kFramesPerSecond && parts.driver != nullptr && !parts.driver->IsPlaying())
            Log::Warning("Demo beat: the transport has not started after one second");
    }
    report.clipped = wav.ClippedValues();
    report.ok = wav.Close();
    if (!report.ok)
        report.problem = wav.Problem();
    stage.RemoveAllChildren();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report.frames = rendered;
    report.seconds = static_cast<double>(rendered) / kSampleRate;
    report.realTimeMultiple = report.wallSeconds > 0 ? report.seconds / report.wallSeconds : 0.0;
    return report;
}

int RunRenderCommand(const CommandLine::Render& options)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const RenderReport report = RenderDemo(options.seconds, options.out);
    if (!report.ok)
    {
        std::fprintf(stderr, "wubforge: the render was not saved to %s: %s\n", options.out.string().c_str(),
                     report.problem.c_str());
        return 1;
    }
    std::printf("Rendered %.1f s of the demo beat (48000 Hz, stereo, 16-bit) to %s\n", report.seconds,
                options.out.string().c_str());
    std::printf("Took %.3f s: %.0fx real time; peak %.1f dBFS%s\n", report.wallSeconds, report.realTimeMultiple,
                20.0 * std::log10(std::max(1e-9f, report.peak)),
                report.clipped > 0 ? (", " + std::to_string(report.clipped) + " values clipped").c_str() : "");
    return 0;
}
} // namespace wf
