// The built-in sound catalogs: fixed, ordered name lists shared by the groovebox and the sound-bank generator.
// Plain constant data with no JUCE, so the generator links it too; any thread may read it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace wf
{
// Resource folders: a sound's path is its folder immediately followed by its name ("Drum/Rim Shot 5").
inline constexpr std::string_view kDrumFolder = "Drum/";
inline constexpr std::string_view kBassFolder = "Bass/";
inline constexpr std::string_view kLeadFolder = "Lead/";

// The drum catalog: the six drum rows take their sounds from it, under "Drum/".
struct BeatAudioClipList
{
    static constexpr std::size_t kSize = 151;
    static const std::array<std::string_view, kSize> SOUNDS;
    static const std::array<std::string_view, 2> LEADS;
};

// The bass catalog: the bass rows and the sample rows take their sounds from it, under "Bass/".
// "Sample A" stands at two indices (112 and 113); both mean the same sound.
struct AudioClipList
{
    static constexpr std::size_t kSize = 136;
    static const std::array<std::string_view, kSize> SOUNDS;
    static const std::array<std::string_view, 2> LEADS;
};

// The four lead-pad sounds under "Lead/", pad 1 to pad 4: sustained leads on A4, C5, E5 and G5.
inline constexpr std::array<std::string_view, 4> kLeadSounds = {"Lead 1", "Lead 2", "Lead 3", "Lead 4"};

// The 0-based index of the first entry equal to name, or nothing. Any thread.
std::optional<std::size_t> FindCatalogIndex(std::span<const std::string_view> sounds, std::string_view name);

// The catalog of a built-in folder ("Drum/", "Bass/", "Lead/"), or an empty span for any other text. Any thread.
std::span<const std::string_view> CatalogOfFolder(std::string_view folder);

// True when path is a built-in folder immediately followed by one of that folder's names; a "..", a further
// slash, an extension or an unknown name is not. Any thread.
bool IsBuiltInSoundPath(std::string_view path);
} // namespace wf
