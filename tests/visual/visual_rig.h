// The visualizers as the main screen builds them, on a stage of their own: offline audio rendered
// with each frame as a device does (whole blocks, 800 frames per frame at 48 kHz), a manual frame clock at 60
// per second, one looping source to play a test clip into the final mix, and when asked a recorder on the
// mix. Test thread only.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "recording/mix_recorder.h"
#include "support/offline_audio.h"
#include "visual/rhythm_bars.h"
#include "visual/visualizer_freq.h"
#include "visual/visualizers.h"

#include <memory>
#include <vector>

namespace wf::test
{
struct VisualRigOptions
{
    // Bars (by default the spectrum's 16 + 16 and the meter's 16).
    std::vector<VisualizerLayout::Run> spectrumRuns{{0, 0, 320, 40, 16}, {400, 0, 320, 40, 16}};
    std::vector<VisualizerLayout::Run> meterRuns{{800, 0, 320, 40, 16}};
    // The device's block size.
    int blockFrames = 256;
    // A recorder on the final mix whose published blocks the meter reads.
    bool recorder = false;
};

struct VisualRig
{
    static constexpr int kAudioFramesPerFrame = 800;

    explicit VisualRig(VisualRigOptions options = {}) : audio(48000.0, 2, options.blockFrames)
    {
        stage.setBounds(0, 0, 1920, 1080);
        if (options.recorder) recorder = std::make_unique<MixRecorder>(audio.mixer, folder.Path());
        AddVisualizers(stage, audio.mixer,
                       {.holderName = "Visualizers",
                        .rhythmBarsName = "RhythmBars",
                        .soundBarTag = "SoundBar",
                        .meterName = "VisualizerFreq",
                        .drawnAbove = {},
                        .spectrumRuns = std::move(options.spectrumRuns),
                        .meterRuns = std::move(options.meterRuns)},
                       recorder != nullptr ? &recorder->audioLevels : nullptr);
        source.SetLoop(true);
    }
    ~VisualRig()
    {
        stage.RemoveAllChildren();
        recorder.reset(); // leaves the mix before the mixer goes
    }

    void Play(std::shared_ptr<AudioClip> clip)
    {
        source.SetClip(std::move(clip));
        source.Play();
    }
    void Silence() { source.Stop(); }
    // Frames, each followed by the device's whole blocks that fall due in it, as a real device
    // delivers them.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            loop.RunFrame();
            for (_due += kAudioFramesPerFrame; _due >= audio.device.BlockFrames();
                 _due -= audio.device.BlockFrames())
                audio.Render(audio.device.BlockFrames());
        }
    }

    RhythmBars& Bars() { return *stage.FindByName("RhythmBars")->GetComponent<RhythmBars>(); }
    VisualizerFreq& Meter() { return *stage.FindByName("VisualizerFreq")->GetComponent<VisualizerFreq>(); }
    // Vertical scale of spectrum bar i (0-15 bass, 16-31 treble).
    float Bar(int i) { return Bars().soundBars.at(static_cast<std::size_t>(i))->ScaleY(); }

    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    TempFolder folder;
    OfflineAudio audio;
    std::unique_ptr<MixRecorder> recorder;
    ScreenObject stage{"Stage"};
    AudioSource source{audio.mixer};

  private:
    int _due = 0;
};
} // namespace wf::test
