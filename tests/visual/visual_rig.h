// The visualizers as the main screen builds them, on a stage of their own: offline audio rendered
// with each frame as the app does (800 frames per frame at 48 kHz), a manual frame clock at 60 per
// second, and one looping source to play a test clip into the final mix. Test thread only.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "support/offline_audio.h"
#include "visual/rhythm_bars.h"
#include "visual/visualizer_freq.h"
#include "visual/visualizers.h"

#include <memory>
#include <vector>

namespace wf::test
{
struct VisualRig
{
    static constexpr int kAudioFramesPerFrame = 800;

    // Bars in the runs given (by default the spectrum's 16 + 16 and the meter's 16).
    explicit VisualRig(std::vector<VisualizerLayout::Run> spectrumRuns = {{0, 0, 320, 40, 16},
                                                                          {400, 0, 320, 40, 16}},
                       std::vector<VisualizerLayout::Run> meterRuns = {{800, 0, 320, 40, 16}})
    {
        stage.setBounds(0, 0, 1920, 1080);
        AddVisualizers(stage, audio.mixer,
                       {.holderName = "Visualizers",
                        .rhythmBarsName = "RhythmBars",
                        .soundBarTag = "SoundBar",
                        .meterName = "VisualizerFreq",
                        .drawnAbove = {},
                        .spectrumRuns = std::move(spectrumRuns),
                        .meterRuns = std::move(meterRuns)});
        source.SetLoop(true);
    }
    ~VisualRig() { stage.RemoveAllChildren(); }

    void Play(std::shared_ptr<AudioClip> clip)
    {
        source.SetClip(std::move(clip));
        source.Play();
    }
    void Silence() { source.Stop(); }
    // Frames, each followed by its audio.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            loop.RunFrame();
            audio.Render(kAudioFramesPerFrame);
        }
    }

    RhythmBars& Bars() { return *stage.FindByName("RhythmBars")->GetComponent<RhythmBars>(); }
    VisualizerFreq& Meter() { return *stage.FindByName("VisualizerFreq")->GetComponent<VisualizerFreq>(); }
    // Vertical scale of spectrum bar i (0-15 bass, 16-31 treble).
    float Bar(int i) { return Bars().soundBars.at(static_cast<std::size_t>(i))->ScaleY(); }

    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    OfflineAudio audio;
    ScreenObject stage{"Stage"};
    AudioSource source{audio.mixer};
};
} // namespace wf::test
