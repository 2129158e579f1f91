/*
 * Makes simple clips with known sample values, measures rendered audio and moves bytes to and from
 * files. The clip makers share one helper that fills every channel of a frame alike. The measuring
 * functions take interleaved samples and look at a single channel, with positions counted in
 * frames, not in values. WriteWav16 builds a whole file in memory and hands it to WriteBytes.
 */
#include "support/offline_audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace wf::test
{
namespace
{
// The function is called once per channel for the same frame, so it should depend on the frame
// number alone if the channels are to match.
std::shared_ptr<AudioClip> FromFunction(std::int64_t frames, int channels, int frequency, auto value)
{
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            values[static_cast<std::size_t>(f * channels + c)] = value(f);
    return AudioClip::FromValues("test", std::move(values), channels, frequency);
}

// Writes the lowest byte first, as WAV numbers require. For example, 44100 is 0xAC44, so two bytes
// come out as 0x44 and then 0xAC.
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}
} // namespace

std::shared_ptr<AudioClip> ImpulseClip(std::int64_t frames, int channels, int frequency, float peak)
{
    return FromFunction(frames, channels, frequency, [peak](std::int64_t f) { return f == 0 ? peak : 0.0f; });
}

std::shared_ptr<AudioClip> ConstantClip(std::int64_t frames, float value, int channels, int frequency)
{
    return FromFunction(frames, channels, frequency, [value](std::int64_t) { return value; });
}

std::shared_ptr<AudioClip> SineClip(double hertz, std::int64_t frames, int channels, int frequency, float amplitude)
{
    return FromFunction(frames, channels, frequency, [=](std::int64_t f) {
        // The phase is worked out afresh from the frame number rather than summed up, so rounding
        // errors do not build up over a long clip. At 48000 Hz, a 480 Hz tone repeats every 100
        // frames.
        return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(f) /
                                                        frequency));
    });
}

std::shared_ptr<AudioClip> RampClip(std::int64_t frames, int channels, int frequency)
{
    // Each sample tells which frame it came from: frame 0 holds 1, frame 9 holds 10. Starting at 1
    // keeps the first frame apart from silence. The values go far beyond full scale.
    return FromFunction(frames, channels, frequency, [](std::int64_t f) { return static_cast<float>(f + 1); });
}

std::vector<float> Channel(const std::vector<float>& interleaved, int channels, int channel)
{
    // The division drops an incomplete last frame. From {1, 2, 3, 4} with two channels, channel 1
    // gives {2, 4}.
    std::vector<float> out(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < out.size(); ++f)
        out[f] = interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    return out;
}

std::vector<std::int64_t> FindOnsets(const std::vector<float>& interleaved, int channels, int channel,
                                     float threshold, int quietFrames)
{
    std::vector<std::int64_t> onsets;
    const auto frames = static_cast<std::int64_t>(interleaved.size()) / channels;
    // Starting with the full quiet count lets a sound in the very first frame count as an onset.
    std::int64_t quiet = quietFrames;
    for (std::int64_t f = 0; f < frames; ++f)
    {
        const float v = std::abs(interleaved[static_cast<std::size_t>(f * channels + channel)]);
        if (v > threshold)
        {
            if (quiet >= quietFrames)
                onsets.push_back(f);
            quiet = 0;
        }
        else
            ++quiet;
    }
    return onsets;
}

double Rms(const std::vector<float>& interleaved, int channels, int channel, std::int64_t from, std::int64_t to)
{
    double sum = 0.0;
    // The range is not cut to the buffer, so the caller must keep both ends within it. The same
    // holds for Peak and ZeroCrossingFrequency.
    for (std::int64_t f = from; f < to; ++f)
    {
        const double v = interleaved[static_cast<std::size_t>(f * channels + channel)];
        sum += v * v;
    }
    // An empty range gives 0 instead of a division by zero.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

float Peak(const std::vector<float>& interleaved, int channels, int channel, std::int64_t from, std::int64_t to)
{
    float peak = 0.0f;
    for (std::int64_t f = from; f < to; ++f)
        peak = std::max(peak, std::abs(interleaved[static_cast<std::size_t>(f * channels + channel)]));
    return peak;
}

double ZeroCrossingFrequency(const std::vector<float>& interleaved, int channels, int channel, double sampleRate,
                             std::int64_t from, std::int64_t to)
{
    std::int64_t first = -1;
    std::int64_t last = -1;
    int crossings = 0;
    // Starts one frame late because each step also reads the frame before it.
    for (std::int64_t f = from + 1; f < to; ++f)
    {
        const float a = interleaved[static_cast<std::size_t>((f - 1) * channels + channel)];
        const float b = interleaved[static_cast<std::size_t>(f * channels + channel)];
        // Only upward crossings count, one per period of a plain tone. A sample of exactly 0
        // belongs to the upper side, so it is not counted twice.
        if (a < 0.0f && b >= 0.0f)
        {
            if (first < 0)
                first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // A number of crossings spans one period fewer. Five crossings from frame 100 to frame 500 at
    // 48000 Hz give 4 * 48000 / 400 = 480 Hz. With fewer than two there is no full period to
    // measure, hence the return above.
    return (crossings - 1) * sampleRate / static_cast<double>(last - first);
}

void WriteWav16(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels,
                int sampleRate)
{
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for \"WAVE\", 24 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    PutLe(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format fields follow in fixed order: chunk length 16, type 1 for PCM, channels, sample
    // rate, bytes per second, bytes per frame and bits per sample. Stereo at 48000 Hz gives 192000
    // bytes per second and 4 bytes per frame.
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLe(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    PutLe(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLe(bytes, dataBytes, 4);
    for (float v : interleaved)
    {
        // Clamping first keeps loud input from wrapping round: 2.0 is written as 32767, and -1.0
        // as -32767.
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        PutLe(bytes, static_cast<std::uint16_t>(s), 2);
    }
    WriteBytes(file, bytes);
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    // Binary mode keeps newline bytes from being translated on some platforms. An existing file is
    // replaced.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as an empty vector, just as an empty file does.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace wf::test
