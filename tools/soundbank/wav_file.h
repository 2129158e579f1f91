// 16-bit PCM stereo WAV files with the plain 44-byte header; build-time code, any worker thread.
#pragma once

#include "tools/soundbank/dsp.h"

#include <filesystem>

namespace wf::bank
{
// Writes the sound as 48 kHz stereo 16-bit PCM through a temporary file, so readers never see half a file.
// Throws std::runtime_error when the file can not be written.
void WriteWav(const std::filesystem::path& file, const Sound& sound);
// Reads a file written by WriteWav back (for the bank report). Throws std::runtime_error on other layouts.
Sound ReadWav(const std::filesystem::path& file);
} // namespace wf::bank
