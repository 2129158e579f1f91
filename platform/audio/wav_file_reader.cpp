#include "platform/audio/wav_file_reader.h"

#include "platform/juce_pch.h"
#include "platform/log.h"

#include <cmath>

namespace wf
{
namespace
{
// The smallest header a PCM WAV file can have: RIFF, fmt and data chunk headers.
constexpr std::int64_t kMinimumHeaderBytes = 44;
// About 23 minutes of 48 kHz stereo; more would be a lying header or not a sound of this app.
constexpr std::int64_t kMaximumValues = std::int64_t{1} << 27;

std::nullopt_t Reject(const std::filesystem::path& file, const std::string& why)
{
    Log::Warning("WAV file \"" + file.string() + "\" can not be used: " + why);
    return std::nullopt;
}
} // namespace

std::optional<WavAudio> ReadWavFile(const std::filesystem::path& file)
{
    const juce::File source(juce::String(file.string()));
    if (!source.existsAsFile())
        return Reject(file, "no such file");
    const auto fileBytes = source.getSize();

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(source.createInputStream().release(), true));
    if (reader == nullptr)
        return Reject(file, "not a WAV file this app can read");

    const int channels = static_cast<int>(reader->numChannels);
    const double rate = reader->sampleRate;
    const auto frames = reader->lengthInSamples;
    const int bits = static_cast<int>(reader->bitsPerSample);
    if (channels < 1 || channels > 2)
        return Reject(file, std::to_string(channels) + " channels (1 or 2 needed)");
    if (!(rate >= 8000.0 && rate <= 192000.0))
        return Reject(file, "sample rate " + std::to_string(rate) + " Hz (8 to 192 kHz needed)");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Reject(file, std::to_string(bits) + " bits per sample");
    if (frames <= 0)
        return Reject(file, "it holds no audio");
    if (frames * channels > kMaximumValues)
        return Reject(file, "it is too long");
    const std::int64_t dataBytes = frames * channels * (bits / 8);
    if (dataBytes + kMinimumHeaderBytes > fileBytes)
        return Reject(file, "its header promises " + std::to_string(frames) + " frames but the file is only " +
                                std::to_string(fileBytes) + " bytes long");

    juce::AudioBuffer<float> buffer(channels, static_cast<int>(frames));
    if (!reader->read(&buffer, 0, static_cast<int>(frames), 0, true, channels > 1))
        return Reject(file, "its audio data could not be read");

    WavAudio audio;
    audio.channels = channels;
    audio.sampleRate = rate;
    audio.values.resize(static_cast<std::size_t>(frames * channels));
    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer(c);
        for (std::int64_t f = 0; f < frames; ++f)
        {
            const float v = in[f];
            // A float file may carry NaN or infinity; they would poison the whole mix.
            audio.values[static_cast<std::size_t>(f * channels + c)] = std::isfinite(v) ? v : 0.0f;
        }
    }
    return audio;
}
} // namespace wf
