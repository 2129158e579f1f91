// The app's sound: one final mix and the output that plays it, opened at start-up (message thread).
#pragma once

#include <string>

namespace wf
{
class AudioMixer;

// Opens the output for `--audio-driver` (empty: default device; "none": silent fallback). Safe to call
// once per run; CloseAppAudio ends it.
void OpenAppAudio(const std::string& deviceType);
void CloseAppAudio();
// The final mix every voice of the app plays into; valid between OpenAppAudio and CloseAppAudio.
AudioMixer& AppMixer();

// Prints the device types this build can open, one a line, then "none"; returns the exit code.
int PrintAudioDrivers();
} // namespace wf
