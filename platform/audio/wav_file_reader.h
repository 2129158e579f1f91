// Reads a WAV file into interleaved float values, after checking it can be trusted: a WAV format JUCE
// reads, 1 or 2 channels, a rate from 8 to 192 kHz, and a frame count the file's size can hold.
// UI thread (or any thread but the audio thread): it reads the disk and logs.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace wf
{
struct WavAudio
{
    std::vector<float> values; // frames × channels, interleaved
    int channels = 0;
    double sampleRate = 0.0;
    std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(values.size()) / channels : 0; }
};

// The file's audio, or nothing with one log line naming the file and the problem.
std::optional<WavAudio> ReadWavFile(const std::filesystem::path& file);
} // namespace wf
