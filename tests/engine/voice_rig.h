// A frame loop with a manual clock, an offline audio device and a root object, for building voices
// and banks the way the screen layout does and driving frames and audio blocks by hand.
#pragma once

#include "engine/sequencer.h"
#include "platform/audio/audio_source_component.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "support/offline_audio.h"

#include <initializer_list>
#include <memory>

namespace wf::test
{
struct VoiceRig
{
    explicit VoiceRig(int blockFrames = 256, double sampleRate = 48000.0) : audio(sampleRate, 2, blockFrames) {}

    // A voice on a new child of `parent` (the root when null), beside its own audio source.
    Sequencer& AddVoice(Sequencer::Settings settings, ScreenObject* parent = nullptr, const char* name = "voice")
    {
        auto& object = (parent ? *parent : root).AddChild<ScreenObject>(name);
        object.AddComponent<AudioSourceComponent>(audio.mixer);
        return object.AddComponent<Sequencer>(std::move(settings));
    }
    // A 16-step voice at 120 bpm (a step every 6000 frames) with the given on-steps.
    Sequencer& AddPatternVoice(std::shared_ptr<const AudioClip> clip, std::initializer_list<int> onSteps,
                               int maxTails = 0, ScreenObject* parent = nullptr)
    {
        Sequencer::Settings settings;
        settings.clip = std::move(clip);
        settings.signatureLo = 16;
        settings.maxBackBufferSize = maxTails;
        auto& voice = AddVoice(std::move(settings), parent);
        for (int step : onSteps)
            voice.sequence[static_cast<std::size_t>(step)] = true;
        return voice;
    }

    void Frames(int n = 1) { loop.RunFrames(n); }
    std::vector<float> Render(std::int64_t frames) { return audio.Render(frames); }
    std::int64_t Clock() const { return audio.mixer.ClockFrames(); }

    OfflineAudio audio;
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
};

// Frames (counted from the start of `out`) where a one-frame impulse of the left channel sounds.
inline std::vector<std::int64_t> Impulses(const std::vector<float>& out, std::int64_t offset = 0)
{
    auto onsets = FindOnsets(out, 2, 0, 0.5f, 1);
    for (auto& onset : onsets)
        onset += offset;
    return onsets;
}
} // namespace wf::test
