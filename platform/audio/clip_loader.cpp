#include "platform/audio/clip_loader.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/resampler.h"
#include "platform/audio/wav_file_reader.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace wf
{
namespace
{
std::mutex& FolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Nanoseconds spent in LoadWav, for the render's account of its time.
std::atomic<std::int64_t> gLoadingNanoseconds{0};

std::filesystem::path& ChosenFolder()
{
    static std::filesystem::path folder;
    return folder;
}

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    return true;
}

// The file's audio as a clip in the output's format.
std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name, double sampleRate,
                                int channels, double maxSeconds)
{
    auto audio = ReadWavFile(file, maxSeconds);
    if (!audio) return nullptr;
    // A file already in the output's format (the bank's sounds are) becomes the clip's values as read.
    std::vector<float> values = std::move(audio->values);
    if (audio->channels != channels) values = ConvertChannels(values, audio->channels, channels);
    if (audio->sampleRate != sampleRate) values = Resample(values, channels, audio->sampleRate, sampleRate);
    return AudioClip::FromValues(std::move(name), std::move(values), channels,
                                 static_cast<int>(std::lround(sampleRate)));
}
} // namespace

void ClipLoader::SetResourcesFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(FolderMutex());
    ChosenFolder() = folder;
}

std::filesystem::path ClipLoader::ResourcesFolder()
{
    {
        std::lock_guard lock(FolderMutex());
        if (!ChosenFolder().empty())
            return ChosenFolder();
    }
    if (const char* fromEnvironment = std::getenv("WUBFORGE_RESOURCES_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return WUBFORGE_DEFAULT_RESOURCES_DIR;
}

std::filesystem::path ClipLoader::BuiltInFile(std::string_view resourcePath)
{
    static constexpr std::array<std::string_view, 3> kFolders{"Drum", "Bass", "Lead"};
    const auto slash = resourcePath.find('/');
    if (slash == std::string_view::npos)
        return {};
    const auto folder = resourcePath.substr(0, slash);
    const auto name = resourcePath.substr(slash + 1);
    if (std::find(kFolders.begin(), kFolders.end(), folder) == kFolders.end() || !IsPlainName(name))
        return {};
    return ResourcesFolder() / std::string(folder) / (std::string(name) + ".wav");
}

std::shared_ptr<AudioClip> ClipLoader::LoadBuiltIn(std::string_view resourcePath, double sampleRate, int channels)
{
    const auto file = BuiltInFile(resourcePath);
    // The path may hold a NUL or other bytes unfit for a log line: show it escaped.
    std::string shown;
    for (char c : resourcePath)
        shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (file.empty())
    {
        Log::Warning("Not a built-in sound: \"" + shown + "\"");
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        Log::Warning("Unknown built-in sound \"" + shown + "\" (no " + file.string() + ")");
        return nullptr;
    }
    return LoadWav(file, std::string(resourcePath.substr(resourcePath.find('/') + 1)), sampleRate, channels);
}

std::shared_ptr<AudioClip> ClipLoader::LoadBuiltIn(std::string_view resourcePath, const AudioMixer& output)
{
    return LoadBuiltIn(resourcePath, output.SampleRate(), output.Channels());
}

double ClipLoader::LoadingSeconds()
{
    return static_cast<double>(gLoadingNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

std::shared_ptr<AudioClip> ClipLoader::LoadWav(const std::filesystem::path& file, std::string name,
                                               double sampleRate, int channels, double maxSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    auto clip = Load(file, std::move(name), sampleRate, channels, maxSeconds);
    const auto spent =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
    gLoadingNanoseconds.fetch_add(spent.count(), std::memory_order_relaxed);
    return clip;
}
} // namespace wf
