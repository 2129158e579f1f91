/*
 * Keeps the app's one mixer and its output behind a single object built on demand: whichever of
 * OpenAppAudio and AppMixer runs first creates it, and CloseAppAudio destroys both, so a mixer
 * reference handed out earlier dangles from then on.
 */
#include "app/audio_setup.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/system_device.h"
#include "platform/juce_pch.h"

#include <cstdio>
#include <memory>

namespace wf
{
namespace
{
struct AppAudio
{
    AppAudio() { mixer.SetLimiterEnabled(true); }
    // Declared before the output, which is built on it: members are destroyed in reverse order, so
    // the output goes first.
    AudioMixer mixer{48000.0, 2, 1024};
    AudioOutput output{mixer};
};

std::unique_ptr<AppAudio>& Audio()
{
    static std::unique_ptr<AppAudio> audio;
    return audio;
}
} // namespace

void OpenAppAudio(const std::string& deviceType)
{
    if (!Audio())
        Audio() = std::make_unique<AppAudio>();
    Audio()->output.Open(deviceType);
}

void CloseAppAudio() { Audio().reset(); }

AudioMixer& AppMixer()
{
    if (!Audio())
        Audio() = std::make_unique<AppAudio>();
    return Audio()->mixer;
}

int PrintAudioDrivers()
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& name : SystemAudioDevice::DeviceTypes())
        std::printf("%s\n", name.c_str());
    std::printf("none\n");
    return 0;
}
} // namespace wf
