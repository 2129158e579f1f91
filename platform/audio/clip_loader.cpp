#include "platform/audio/clip_loader.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/render_workers.h"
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
#include <thread>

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
    ClipValues values = std::move(audio->values);
    ClipWholes wholes = std::move(audio->wholes); // kept only while they still match
    if (audio->channels != channels)
    {
        values = ConvertChannels(values, audio->channels, channels);
        wholes.clear();
    }
    if (audio->sampleRate != sampleRate)
    {
        values = Resample(values, channels, audio->sampleRate, sampleRate);
        wholes.clear();
    }
    return AudioClip::FromValues(std::move(name), std::move(values), channels,
                                 static_cast<int>(std::lround(sampleRate)), std::move(wholes));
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

namespace
{
// Adds the time from its making to its end to what loading sounds took.
class LoadingTimer
{
  public:
    LoadingTimer() = default;
    ~LoadingTimer()
    {
        const auto spent = std::chrono::steady_clock::now() - _from;
        gLoadingNanoseconds.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(),
                                      std::memory_order_relaxed);
    }
    LoadingTimer(const LoadingTimer&) = delete;
    LoadingTimer& operator=(const LoadingTimer&) = delete;

  private:
    std::chrono::steady_clock::time_point _from = std::chrono::steady_clock::now();
};

// A built-in sound, or null with a log line; not timed.
std::shared_ptr<AudioClip> LoadBuiltInUntimed(std::string_view resourcePath, double sampleRate, int channels)
{
    const auto file = ClipLoader::BuiltInFile(resourcePath);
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
    return Load(file, std::string(resourcePath.substr(resourcePath.find('/') + 1)), sampleRate, channels,
                kMaxSoundSeconds);
}

// Sounds loaded together spread over at most this many threads. Loading is bound by filling fresh
// memory, not by the disk: more threads mostly wait on each other's page faults (and on the memory map
// while each new thread's stack is made), costing processor time without loading any sooner.
constexpr int kMostLoadingThreads = 4;
} // namespace

std::shared_ptr<AudioClip> ClipLoader::LoadBuiltIn(std::string_view resourcePath, double sampleRate,
                                                   int channels)
{
    const LoadingTimer timer;
    return LoadBuiltInUntimed(resourcePath, sampleRate, channels);
}

std::vector<std::shared_ptr<AudioClip>>
ClipLoader::LoadBuiltIns(const std::vector<std::string>& resourcePaths, double sampleRate, int channels)
{
    const LoadingTimer timer;
    std::vector<std::shared_ptr<AudioClip>> clips(resourcePaths.size());
    std::atomic<std::size_t> next{0};
    const auto loadSome = [&]
    {
        for (std::size_t i = next++; i < clips.size(); i = next++)
            clips[i] = LoadBuiltInUntimed(resourcePaths[i], sampleRate, channels);
    };
    const int helpers =
        std::min({UsableCores(), kMostLoadingThreads, static_cast<int>(resourcePaths.size())}) - 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers; ++t)
        threads.emplace_back(loadSome);
    loadSome();
    for (auto& thread : threads)
        thread.join();
    return clips;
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
    const LoadingTimer timer;
    return Load(file, std::move(name), sampleRate, channels, maxSeconds);
}
} // namespace wf
