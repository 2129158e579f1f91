// Reads a recording back as a clip at the output's rate and channel count. The platform's WAV loader
// takes sounds of up to a minute (the built-in sounds), while a recording may run for many minutes:
// the 16-bit PCM files this app writes are decoded here, up to kMaxRecordingSeconds, and any other WAV
// goes to the platform's loader. UI thread (or any thread but the audio thread): it reads the disk.
#pragma once

#include "recording/clip_tools.h"

#include <filesystem>
#include <string>

namespace wf
{
// Longest recording played back (about 460 MB of clip at 48 kHz stereo).
constexpr double kMaxRecordingSeconds = 20.0 * 60.0;

// The file as a clip named `name`, or null with a log line saying why.
ClipPtr LoadRecordingClip(const std::filesystem::path& file, std::string name, double sampleRate,
                          int channels);
} // namespace wf
