// The app's sound output: the machine's device when one opens, otherwise a silent real-time-paced
// fallback that keeps the groovebox running (said once in the log). UI thread only.
#pragma once

#include <memory>
#include <string>

namespace wf
{
class AudioMixer;
class PacedOfflineDevice;
class SystemAudioDevice;

class AudioOutput
{
public:
    explicit AudioOutput(AudioMixer& mixer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens a device of this type (empty: the default; "none": no device, straight to the fallback).
    // Returns true when real sound plays, false when the fallback runs instead.
    bool Open(const std::string& deviceType);
    // Stops whichever output runs.
    void Close();

    bool UsesDevice() const { return _usesDevice; }
    bool IsRunning() const;
    // "ALSA: default, 48000 Hz, 256 frames" or "silent (no audio device)".
    std::string Description() const;

private:
    AudioMixer& _mixer;
    std::unique_ptr<SystemAudioDevice> _device;
    std::unique_ptr<PacedOfflineDevice> _fallback;
    bool _usesDevice = false;
    bool _fallbackLogged = false;
};
} // namespace wf
