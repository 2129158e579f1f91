// Loads clips, converted at load to the output's rate and channel count so players never convert.
// UI thread (or any thread but the audio thread): it reads the disk and logs.
//   Built-in sounds: "Drum/<name>", "Bass/<name>" or "Lead/<name>" is <resources>/<folder>/<name>.wav.
//   Only a plain name resolves: a slash, a backslash, "..", a NUL or an unknown name gives no clip.
// The resources folder is WUBFORGE_RESOURCES_DIR from the environment, else the build's own folder,
// unless SetResourcesFolder chose another.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file_reader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wf
{
class AudioMixer;

class ClipLoader
{
public:
    // Makes `folder` the resources folder (an empty path goes back to the default).
    static void SetResourcesFolder(const std::filesystem::path& folder);
    static std::filesystem::path ResourcesFolder();

    // The file a built-in path names, or empty when the path is not a plain "Folder/name".
    static std::filesystem::path BuiltInFile(std::string_view resourcePath);
    // A built-in sound named by the catalog name, or null with a log line.
    static std::shared_ptr<AudioClip> LoadBuiltIn(std::string_view resourcePath, double sampleRate, int channels);
    static std::shared_ptr<AudioClip> LoadBuiltIn(std::string_view resourcePath, const AudioMixer& output);
    // Several built-in sounds at once, on as many threads as there are cores for (up to four): the
    // clips in the order of the paths, null where LoadBuiltIn would give null (with its log line).
    static std::vector<std::shared_ptr<AudioClip>> LoadBuiltIns(const std::vector<std::string>& resourcePaths,
                                                                double sampleRate, int channels);

    // Any checked WAV file as a clip called `name`, converted the same way; null with a log line. Files
    // longer than `maxSeconds` are refused.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string name, double sampleRate,
                                              int channels, double maxSeconds = kMaxSoundSeconds);

    // Any thread: the seconds this process has spent loading sounds so far (sounds loaded together count
    // the time they took together once).
    static double LoadingSeconds();
};
} // namespace wf
