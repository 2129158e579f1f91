#include "recording/recording_reader.h"

#include "platform/audio/clip_loader.h"
#include "platform/audio/resampler.h"
#include "platform/log.h"
#include "recording/wav_format.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace wf
{
ClipPtr LoadRecordingClip(const std::filesystem::path& file, std::string name, double sampleRate,
                          int channels)
{
    std::string why;
    const auto info = ReadWavInfo(file, &why);
    if (!info)
    {
        Log::Warning("Recording \"" + file.string() + "\" can not be played: " + why);
        return nullptr;
    }
    if (info->floating || info->bitsPerSample != 16)
        return ClipLoader::LoadWav(file, std::move(name), sampleRate, channels);
    if (info->LengthSeconds() > kMaxRecordingSeconds)
    {
        Log::Warning("Recording \"" + file.string() + "\" is longer than " +
                     std::to_string(static_cast<int>(kMaxRecordingSeconds / 60)) +
                     " minutes and can not be played");
        return nullptr;
    }
    // The header was checked against the file's size, so this is what the file holds.
    const auto count = static_cast<std::size_t>(info->frames * info->channels);
    std::vector<std::uint8_t> bytes(count * 2);
    std::ifstream in(file, std::ios::binary);
    in.seekg(info->dataOffset);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        Log::Warning("Recording \"" + file.string() + "\" can not be read");
        return nullptr;
    }
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] =
            static_cast<float>(static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8))) / 32768.0f;
    bytes = {};
    values = ConvertChannels(values, info->channels, channels);
    values = Resample(values, channels, info->sampleRate, sampleRate);
    return AudioClip::FromValues(std::move(name), std::move(values), channels,
                                 static_cast<int>(std::lround(sampleRate)));
}
} // namespace wf
