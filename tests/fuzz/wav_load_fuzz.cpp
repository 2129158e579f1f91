// Any bytes as a sound file go through the app's loading path (its own WAV reader, then the
// conversion to the output's rate and channels) without a crash, a hang or a huge allocation:
// either nothing, or audio within full scale and at most a minute long.
#include "platform/audio/clip_loader.h"
#include "platform/audio/wav_file_reader.h"
#include "platform/log.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path file = [] {
        wf::Log::SetQuiet(true);
        return fs::temp_directory_path() / ("wf-wav-fuzz-" + std::to_string(::getpid()) + ".wav");
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (const auto audio = wf::ReadWavFile(file))
    {
        if (audio->channels < 1 || audio->channels > 2 || audio->Frames() < 1 ||
            static_cast<double>(audio->Frames()) > wf::kMaxSoundSeconds * audio->sampleRate)
            std::abort();
        for (const float v : audio->values)
            if (!(v >= -1.0f && v <= 1.0f))
                std::abort();
    }
    if (const auto clip = wf::ClipLoader::LoadWav(file, "fuzz", 48000.0, 2))
    {
        if (clip->Channels() != 2 || clip->Frequency() != 48000 ||
            static_cast<double>(clip->Frames()) > wf::kMaxSoundSeconds * 48000.0 + 64.0)
            std::abort();
        for (const float v : *clip->Samples())
            if (!std::isfinite(v))
                std::abort();
    }
    return 0;
}
