/*
 * Finds the sound folder of a group and loads a named sound from it, checking the name against the
 * folder's catalog before the loader is asked for anything.
 */
#include "library/catalog_sounds.h"

#include "library/sound_catalog.h"
#include "platform/audio/clip_loader.h"

#include <string>

namespace wf
{
std::string_view FolderOf(Group group)
{
    switch (group)
    {
    case Group::Drums: return kDrumFolder;
    case Group::Bass:
    case Group::Samples: return kBassFolder;
    case Group::Leads: return {};
    }
    return {};
}

std::shared_ptr<const AudioClip> LoadCatalogSound(std::string_view folder, std::string_view name,
                                                  const ClipFormat& format)
{
    const std::string path = std::string(folder) + std::string(name);
    // The empty folder needs its own test: without it, a name such as "Drum/Kick" would form a
    // valid path alone.
    if (folder.empty() || !IsBuiltInSoundPath(path))
        return nullptr;
    return ClipLoader::LoadBuiltIn(path, format.sampleRate, format.channels);
}
} // namespace wf
