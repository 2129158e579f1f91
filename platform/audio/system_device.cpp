/*
 * Plays the mixer through a sound device opened with JUCE. Open picks a device type, opens an
 * output and registers the callback; JUCE then announces the device, which prepares the mixer,
 * before asking for audio. Each request is rendered as interleaved stereo and spread over the
 * device's separate channel buffers. Close undoes this in reverse order, and both Open and the
 * destructor go through it.
 */
#include "platform/audio/system_device.h"

#include "platform/audio/audio_mixer.h"
#include "platform/juce_pch.h"

#include <algorithm>

namespace wf
{
namespace
{
// These are wishes: the device may settle on another rate or buffer size, so the callback reads
// the real ones from it.
constexpr double kWantedRate = 48000.0;
constexpr int kWantedBlock = 256;
constexpr int kMixChannels = 2;
} // namespace

struct SystemAudioDevice::Impl final : juce::AudioIODeviceCallback
{
    explicit Impl(AudioMixer& m) : mixer(m) {}

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        // Called before the callback runs, never alongside it.
        const int block = std::max(kWantedBlock, device->getCurrentBufferSizeSamples());
        // The mixer must run at the device's actual rate, or pitch and timing would be off.
        mixer.Prepare(device->getCurrentSampleRate(), kMixChannels, block);
        interleaved.assign(static_cast<std::size_t>(block) * kMixChannels, 0.0f);
    }

    void audioDeviceStopped() override {}

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int outputCount,
                                          int frames, const juce::AudioIODeviceCallbackContext&) override
    {
        // In frames, not values. A request larger than this is rendered in slices: with room for
        // 512, 1200 frames become 512, 512 and 176.
        const int capacity = static_cast<int>(interleaved.size()) / kMixChannels;
        for (int done = 0; done < frames;)
        {
            const int n = std::min(capacity, frames - done);
            mixer.Render(interleaved.data(), n);
            for (int channel = 0; channel < outputCount; ++channel)
            {
                // JUCE may pass null for a channel that is not in use. The slice is already
                // rendered by then, so the mix moves on regardless.
                float* out = outputs[channel];
                if (out == nullptr)
                    continue;
                out += done;
                // A single output gets the average of left and right, so neither side is lost: 1.0
                // and 0.5 give 0.75. With more than two outputs, those past the stereo pair are
                // filled with silence.
                if (outputCount == 1)
                    for (int f = 0; f < n; ++f)
                        out[f] = 0.5f * (interleaved[static_cast<std::size_t>(2 * f)] +
                                         interleaved[static_cast<std::size_t>(2 * f + 1)]);
                else if (channel < kMixChannels)
                    for (int f = 0; f < n; ++f)
                        out[f] = interleaved[static_cast<std::size_t>(kMixChannels * f + channel)];
                else
                    std::fill(out, out + n, 0.0f);
            }
            done += n;
        }
    }

    AudioMixer& mixer;
    juce::AudioDeviceManager manager;
    // Allocated before audio starts, so the callback itself has no need to allocate.
    std::vector<float> interleaved;
    // Lets Close run at any time, including twice or after an Open that failed before registering.
    bool callbackAdded = false;
};

SystemAudioDevice::SystemAudioDevice(AudioMixer& mixer) : _impl(std::make_unique<Impl>(mixer)) {}

SystemAudioDevice::~SystemAudioDevice() { Close(); }

bool SystemAudioDevice::Open(const std::string& deviceType)
{
    Close();
    _error.clear();
    auto& manager = _impl->manager;
    const auto& types = manager.getAvailableDeviceTypes();
    if (!deviceType.empty())
    {
        // The request matches in any letter case, but JUCE's own spelling is kept, since the
        // manager looks the type up by its exact name.
        juce::String chosen;
        for (auto* type : types)
            if (type->getTypeName().equalsIgnoreCase(juce::String(deviceType)))
                chosen = type->getTypeName();
        if (chosen.isEmpty())
        {
            _error = "unknown audio device type \"" + deviceType + "\"";
            return false;
        }
        manager.setCurrentAudioDeviceType(chosen, false);
    }

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = kWantedRate;
    setup.bufferSize = kWantedBlock;
    // No inputs, two outputs, no saved state and no fallback to a default device on failure.
    const auto message = manager.initialise(0, kMixChannels, nullptr, false, {}, &setup);
    auto* device = manager.getCurrentAudioDevice();
    // Success is judged by whether a device exists; the message only supplies the error text.
    if (device == nullptr)
    {
        _error = message.isNotEmpty() ? message.toStdString() : std::string("no output device found");
        return false;
    }
    manager.addAudioCallback(_impl.get());
    _impl->callbackAdded = true;
    return true;
}

void SystemAudioDevice::Close()
{
    if (_impl->callbackAdded)
    {
        _impl->manager.removeAudioCallback(_impl.get());
        _impl->callbackAdded = false;
    }
    _impl->manager.closeAudioDevice();
}

bool SystemAudioDevice::IsOpen() const { return _impl->manager.getCurrentAudioDevice() != nullptr; }

std::string SystemAudioDevice::Description() const
{
    auto* device = _impl->manager.getCurrentAudioDevice();
    if (device == nullptr)
        return {};
    // Rate and buffer size come from the open device, so they show what it granted rather than
    // what was asked for.
    return (device->getTypeName() + ": " + device->getName() + ", " +
            juce::String(device->getCurrentSampleRate(), 0) + " Hz, " +
            juce::String(device->getCurrentBufferSizeSamples()) + " frames")
        .toStdString();
}

std::vector<std::string> SystemAudioDevice::DeviceTypes()
{
    // A separate manager that is never initialised can list the types without opening a device.
    juce::AudioDeviceManager manager;
    std::vector<std::string> names;
    for (auto* type : manager.getAvailableDeviceTypes())
        names.push_back(type->getTypeName().toStdString());
    return names;
}
} // namespace wf
