#include "recording/recording_reader.h"

#include "platform/audio/clip_loader.h"

namespace wf
{
ClipPtr LoadRecordingClip(const std::filesystem::path& file, std::string name, double sampleRate,
                          int channels)
{
    // The platform's checked reader, with the longer limit of a recording than of a bank sound.
    return ClipLoader::LoadWav(file, std::move(name), sampleRate, channels, kMaxRecordingSeconds);
}
} // namespace wf
