// Test helpers for audio: a mixer with an offline device that the test thread renders, test clips and
// WAV files, and measurements of rendered audio (onsets to the frame, levels, frequency).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/offline_device.h"
#include "support/temp_folder.h" // the audio tests write their WAV files there

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace wf::test
{
// A mixer and an offline device; the test thread is the audio thread while it renders.
struct OfflineAudio
{
    explicit OfflineAudio(double sampleRate = 48000.0, int channels = 2, int blockFrames = 256)
        : mixer(sampleRate, channels, 1024), device(mixer, blockFrames)
    {
    }
    std::vector<float> Render(std::int64_t frames) { return device.Render(frames); }
    std::vector<float> RenderBlocks(int blocks) { return device.RenderBlocks(blocks); }

    AudioMixer mixer;
    OfflineAudioDevice device;
};

// A clip whose first frame is `peak` in every channel and the rest silent: its onsets are exact.
std::shared_ptr<AudioClip> ImpulseClip(std::int64_t frames, int channels = 2, int frequency = 48000,
                                       float peak = 1.0f);
// A clip of one constant value: overlapping hits add up, so the level counts the sounding hits.
std::shared_ptr<AudioClip> ConstantClip(std::int64_t frames, float value, int channels = 2, int frequency = 48000);
// A sine of `hertz`, the same in every channel.
std::shared_ptr<AudioClip> SineClip(double hertz, std::int64_t frames, int channels = 2, int frequency = 48000,
                                    float amplitude = 0.5f);
// A clip whose value at frame f is f + 1 (in every channel): shows where each value came from.
std::shared_ptr<AudioClip> RampClip(std::int64_t frames, int channels = 2, int frequency = 48000);

// One channel of interleaved values.
std::vector<float> Channel(const std::vector<float>& interleaved, int channels, int channel);
// Frames where |value| of the channel rises above `threshold` after at least `quietFrames` frames at or
// below it (the start of the audio counts as quiet).
std::vector<std::int64_t> FindOnsets(const std::vector<float>& interleaved, int channels, int channel,
                                     float threshold, int quietFrames = 1);
// Root mean square and peak of one channel over frames [from, to).
double Rms(const std::vector<float>& interleaved, int channels, int channel, std::int64_t from, std::int64_t to);
float Peak(const std::vector<float>& interleaved, int channels, int channel, std::int64_t from, std::int64_t to);
// Frequency of a steady tone from its rising zero crossings over frames [from, to).
double ZeroCrossingFrequency(const std::vector<float>& interleaved, int channels, int channel, double sampleRate,
                             std::int64_t from, std::int64_t to);

// Writes a plain 16-bit PCM WAV file (44-byte header); values are clamped to full scale.
void WriteWav16(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels,
                int sampleRate);
// Writes raw bytes (for damaged files).
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file);
} // namespace wf::test
