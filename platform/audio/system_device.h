// The machine's sound output through JUCE's audio device manager (ALSA, and JACK where it was built
// in): stereo, 48 kHz and 256 frames asked for. Its callback thread is the audio thread.
// All operations are for the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace wf
{
class AudioMixer;

class SystemAudioDevice
{
public:
    explicit SystemAudioDevice(AudioMixer& mixer);
    ~SystemAudioDevice();
    SystemAudioDevice(const SystemAudioDevice&) = delete;
    SystemAudioDevice& operator=(const SystemAudioDevice&) = delete;

    // Opens the default output of a device type ("ALSA", "JACK", any case; empty: the first type
    // with devices) and starts rendering the mixer into it. False, with the reason in Error(), when no
    // device opened; the decision rests on the device itself, not on JUCE's error text.
    bool Open(const std::string& deviceType);
    // Stops rendering and closes the device.
    void Close();
    bool IsOpen() const;

    // What opened: "ALSA: default, 48000 Hz, 256 frames", or empty.
    std::string Description() const;
    // Why the last Open failed.
    const std::string& Error() const { return _error; }

    // The device types this build knows, as JUCE names them.
    static std::vector<std::string> DeviceTypes();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
};
} // namespace wf
