/*
 * Turns a clip in memory into 16-bit WAV bytes and commits them to disk under a name not yet in
 * use. Save checks the clip and the name before it touches the folder, then has Encode build the
 * whole file in memory. The bytes are written once into a RecordingFile, and only the commit is
 * repeated when a name turns out to be taken.
 */
#include "recording/sav_wav.h"

#include "platform/files.h"
#include "platform/log.h"
#include "recording/recording_file.h"
#include "recording/recording_names.h"
#include "recording/wav_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace wf
{
std::vector<std::uint8_t> SavWav::Encode(const AudioClip& clip)
{
    const auto& values = *clip.Samples();
    const auto header = WavHeader(clip.Channels(), clip.Frequency(),
                                  static_cast<std::uint32_t>(clip.Frames() * clip.Channels() * 2));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + values.size() * 2);
    for (const float v : values)
        PutPcm16(bytes, ClipValueToPcm16(v));
    return bytes;
}

std::optional<std::filesystem::path> SavWav::Save(const std::filesystem::path& folder, std::string_view name,
                                                  const ClipPtr& clip)
{
    if (!clip)
    {
        Log::Error("Clip is null returning without export");
        return std::nullopt;
    }
    std::string base(name);
    std::string lower = base;
    // The lowercase copy serves only the comparison, so "Take.WAV" becomes the base "Take" with
    // its capital kept.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.ends_with(kWavExtension)) base.resize(base.size() - kWavExtension.size());
    if (!Files::IsSafeName(base + std::string(kWavExtension)))
    {
        Log::Warning("A copy can not be named \"" + base + "\"");
        return std::nullopt;
    }
    RecordingFile file;
    if (!file.Open(folder) || !file.Write(Encode(*clip))) return std::nullopt;
    // Another writer can take the name between FreeName and Commit, so that failure alone asks for
    // a fresh name; a different one ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto target = folder / (FreeName(folder, base) + std::string(kWavExtension));
        Log::Info("Saving a copy to " + target.string());
        if (file.Commit(target, RecordingFile::Mode::NeverReplace)) return target;
        if (!file.TargetWasTaken()) break;
    }
    return std::nullopt;
}
} // namespace wf
