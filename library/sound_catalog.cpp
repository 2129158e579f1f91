// The names of the two catalogs, spelled exactly as the groovebox shows, saves and resolves them.
#include "library/sound_catalog.h"

#include <algorithm>

namespace wf
{
// Keep kSize in step with the list: one name too many does not compile, but one too few leaves an
// empty entry at the end, and the bare path "Drum/" would then pass IsBuiltInSoundPath. Inserting
// a name shifts the index of those after it. DrumKindOf reads words in these names, so renaming
// "HH 1" can change which rhythm its row rolls.
const std::array<std::string_view, BeatAudioClipList::kSize> BeatAudioClipList::SOUNDS = {
    "Kick", "Open hat", "Snare", "Drum1", "Drum2", "Drum3", "Drum4", "Drum5", "Drum6", "Drum7", "Drum8",
    "Drum9", "Drum10", "Drum11", "Drum12", "HH 1", "HH 2", "HH 3", "HH 4", "HH 5", "HH 6", "HH 7", "HH 8",
    "HH 9", "HH 10", "HH 11", "HH 12", "HH 13", "HH 14", "HH 15", "HH 16", "HH 17", "Snare 1", "Snare 2",
    "Snare 3", "Snare 4", "Snare 5", "Snare 6", "Snare 7", "Snare 8", "Snare 9", "Snare 10", "Snare 11",
    "Snare 12", "Snare 13", "Snare 14", "Snare 15", "Snare 16", "Snare 17", "Snare 18", "Snare 19",
    "Snare 20", "Snare 21", "Snare 22", "Snare 23", "Snare 24", "Rim Shot 1", "Rim Shot 2", "Rim Shot 3",
    "Rim Shot 4", "Rim Shot 5", "Rim Shot 6", "Rim Shot 7", "Rim Shot 8", "Rim Shot 9", "Rim Shot 10",
    "Rim Shot 11", "Rim Shot 12", "Rim Shot 13", "Rim Shot 14", "Rim Shot 15", "Rim Shot 16", "Rim Shot 17",
    "Rim Shot 18", "Rim Shot 19", "FX 1", "FX 2", "FX 3", "FX 4", "FX 5", "FX 6", "FX 7", "FX 8", "FX 9",
    "FX 10", "FX 11", "FX 12", "FX 13", "FX 14", "FX 15", "FX 16", "FX 17", "FX 18", "FX 19", "FX 20",
    "FX 21", "FX 22", "Dub_Kick", "Cymbal", "Dawn Kick", "Drum a1", "Drum a2", "Drum a3", "Drum a4",
    "Drum a5", "Drum a6", "Drum a7", "Drum a8", "Dub Hat 1", "Dub Snare 1", "Dub Snare 2", "Dub Snare 3",
    "Dub Snare 4", "Dub Snare 5", "Dub Snare 6", "Dub Snare 7", "Dub Snare 8", "Dub Snare 9", "Dub Snare 10",
    "Dub Snare 11", "Dub Snare 12", "DubBassDrop A", "DubBassDrop B", "Dubstep Kick1", "Dubstep Kick2",
    "Dubstep Kick3", "Dubstep Kick4", "Dubstep Kick5", "Dubstep Kick6", "Dubstep Kick7", "Dubstep Kick8",
    "Dubstep Kick9", "Dubstep Kick10", "Dubstep Kick11", "Dubstep Kick12", "Dubstep Tom 1", "Dubstep Tom 2",
    "Dubstep Tom 3", "Dubstep Tom 4", "Dubstep Tom 5", "Dubstep Tom 6", "Dubstep Tom 7", "Dubstep Tom 8",
    "Hard Kick 1", "Hard Kick 2", "Hard Kick 3", "KicknBass", "Plain Kick", "Short Hard Kick", "Tom",
    "TrapPerc",
};
const std::array<std::string_view, 2> BeatAudioClipList::LEADS = {"", ""};

// Spacing is part of a name: "Bass 1" has a space and "DubBass1" has none, and a lookup with the
// other form fails. Dropping one "Sample A" would move each later name down by one, from "Sample
// B" at 114 to "Vocal G" at 135.
const std::array<std::string_view, AudioClipList::kSize> AudioClipList::SOUNDS = {
    "BASSBLOB", "BASSBLOB2", "BASSPHRASE 1", "BASSPHRASE 2", "BASSPHRASE 3", "BASSRAW", "BASSWIGGLE1",
    "BASSWIGGLE2", "BASSWIGGLE3", "BASSWIGGLE4", "BASSWIGGLE5", "BASSWIGGLE6", "BASSWIGGLE7", "BASSWIGGLE8",
    "BASSWIGGLE9", "BASSWIGGLE10", "BASSWIGGLE11", "BASSWIGGLE12", "Bass 1", "Bass 2", "Bass 3", "Bass 4",
    "Bass 5", "Bass 6", "Bass 7", "Bass 8", "Bass 9", "Bass 10", "Bass 11", "Bass 12", "Bass 13", "Bass 14",
    "Bass 15", "Bass 16", "Bass 17", "Bass 18", "Bass 19", "Bass 20", "Bass 21", "Bass 22", "Bass 23",
    "Bass 24", "Bass 25", "Bass Drop 1", "Bass Drop 2", "Bass Drop 3", "Bass Drop 4", "Bass Drop 5",
    "Bass Drop 6", "DubBass1", "DubBass2", "DubBass3", "DubBass4", "DubBass5", "DubBass6", "DubBass7",
    "DubBass8", "DubBass9", "DubBass10", "DubBass11", "Dubstep Bass1", "Dubstep Bass2", "Dubstep Bass3",
    "Dubstep Bass4", "Dubstep Bass5", "Dubstep Bass6", "Dubstep Bass7", "Dubstep Bass8", "Dubstep Bass9",
    "Dubstep Bass10", "Dubstep Bass11", "Dubstep Sound 1", "Dubstep Sound 2", "Dubstep Sound 3",
    "Dubstep Sound 4", "Dubstep Sound 5", "Dubstep Sound 6", "Dubstep Sound 7", "Dubstep Sound 8",
    "Dubstep Sound 9", "Dubstep Sound 10", "Dubstep Sound 11", "GuitarSample1", "GuitarSample2",
    "Metallic Bass", "Piano 1", "Piano 2", "Piano 3", "Piano 4", "Piano 5", "Piano 6", "Piano 7", "Piano 8",
    "Piano 9", "Piano 10", "Piano 11", "Piano 12", "Piano 13", "Piano 14", "Piano 15", "Piano 16", "Piano 17",
    "Piano 18", "Piano 19", "Piano 20", "Piano 21", "Piano 22", "Piano 23", "Piano 24", "Piano 25",
    "Piano 26", "Piano 27", "Sample A", "Sample A", "Sample B", "Sample C", "Sample D", "SoftHorn", "Sound1",
    "Sound2", "Sound3", "Sound4", "Trumpet1", "Trumpet2", "Trumpet3", "Trumpet4", "Trumpet5", "Trumpet6",
    "Trumpet7", "Vocal A", "Vocal B", "Vocal C", "Vocal D", "Vocal E", "Vocal F", "Vocal G",
};
const std::array<std::string_view, 2> AudioClipList::LEADS = {"", ""};

// Scans from the front and compares exactly, case included: "Kick" gives 0 in the drum catalog,
// "kick" gives nothing. For a name listed twice it can only give the lower index, so "Sample A"
// gives 112.
std::optional<std::size_t> FindCatalogIndex(std::span<const std::string_view> sounds, std::string_view name)
{
     const auto found = std::find(sounds.begin(), sounds.end(), name);
     // An empty span ends here too, so a caller can pass on the result for an unknown folder
     // without testing it.
     if (found == sounds.end())
         return std::nullopt;
     return static_cast<std::size_t>(found - sounds.begin());
}

// The span points at arrays that last as long as the program, so it may be kept without copying
// the names.
std::span<const std::string_view> CatalogOfFolder(std::string_view folder)
{
     // The slash belongs to the folder text: "Drum" and "drum/" both match nothing.
     if (folder == kDrumFolder)
         return BeatAudioClipList::SOUNDS;
     if (folder == kBassFolder)
         return AudioClipList::SOUNDS;
     if (folder == kLeadFolder)
         return kLeadSounds;
     return {};
}

// Splits the path at its first slash, lets the folder choose the catalog and requires the whole
// rest to be one of its names. "Drum/Rim Shot 5" passes; "Bass/Kick" fails because "Kick" is only
// in the drum catalog.
bool IsBuiltInSoundPath(std::string_view path)
{
     const auto slash = path.find('/');
     // Must come before the split: npos + 1 wraps round to 0, which would give an empty folder and
     // the whole text as the name.
     if (slash == std::string_view::npos)
         return false;
     // The + 1 keeps the slash with the folder, as the folder constants have it. In "Drum/Kick"
     // the slash is at 4, so the folder is the first five characters and the name starts at 5. For
     // "Drum/" the name starts at the very end, which substr allows and answers with an empty
     // view.
     const auto sounds = CatalogOfFolder(path.substr(0, slash + 1));
     // Catalog names hold no slash and no full stop, so an exact match rules out ".." and sub-paths.
     return FindCatalogIndex(sounds, path.substr(slash + 1)).has_value();
}
} // namespace wf
