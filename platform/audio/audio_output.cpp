/*
 * Opens the system device or, failing that, starts a silent paced one on the same mixer. Open
 * closes the old output first, so at most one of `_device` and `_fallback` is left set, and the
 * status calls go by which one that is.
 */
#include "platform/audio/audio_output.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/paced_device.h"
#include "platform/audio/system_device.h"
#include "platform/log.h"

#include <algorithm>
#include <cctype>

namespace wf
{
namespace
{
bool IsNone(std::string type)
{
    // std::tolower is undefined for most negative values, so the bytes go in as unsigned char.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type == "none";
}
} // namespace

AudioOutput::AudioOutput(AudioMixer& mixer) : _mixer(mixer) {}

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(const std::string& deviceType)
{
    Close();
    std::string reason = "no audio device was asked for";
    if (!IsNone(deviceType))
    {
        _device = std::make_unique<SystemAudioDevice>(_mixer);
        if (_device->Open(deviceType))
        {
            _usesDevice = true;
            Log::Info("Audio output: " + _device->Description());
            return true;
        }
        // The error has to be read before the reset destroys the device that reports it.
        reason = _device->Error();
        _device.reset();
    }

    _fallback = std::make_unique<PacedOfflineDevice>(_mixer, 256);
    _fallback->Start();
    if (!_fallbackLogged)
    {
        Log::Warning("No audio device opened (" + reason + "); the groovebox runs silently in real time");
        // Close leaves this set, so opening again without a device does not repeat the warning.
        _fallbackLogged = true;
    }
    return false;
}

void AudioOutput::Close()
{
    if (_device)
        _device->Close();
    _device.reset();
    if (_fallback)
        _fallback->Stop();
    _fallback.reset();
    _usesDevice = false;
}

bool AudioOutput::IsRunning() const { return (_device && _device->IsOpen()) || (_fallback && _fallback->IsRunning()); }

std::string AudioOutput::Description() const
{
    if (_device)
        return _device->Description();
    return _fallback ? "silent (no audio device)" : "closed";
}
} // namespace wf
