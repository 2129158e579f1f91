// Reads a recording back as a clip at the output's rate and channel count, through the platform's
// checked WAV loader: a recording may run for many minutes (up to kMaxRecordingSeconds), where a bank
// sound is held to a minute. UI thread (or any thread but the audio thread): it reads the disk.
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
