// Row sounds by catalog name: the folder each group takes its sounds from, and loading a sound of a
// catalog as a clip in the output's format. UI thread (loading reads the sound file).
#pragma once

#include "model/group.h"

#include <memory>
#include <string_view>

namespace wf
{
class AudioClip;

// The output format row sounds are converted to.
struct ClipFormat
{
    double sampleRate = 48000.0;
    int channels = 2;
};

// The folder of a playing group's sounds: drums "Drum/", bass and samples "Bass/"; the leads have
// no row sounds (empty).
std::string_view FolderOf(Group group);
// The clip at folder + name converted to `format`; null when the name is not in that folder's
// catalog (a bass name under "Drum/" finds nothing) or the sound can not be read.
std::shared_ptr<const AudioClip> LoadCatalogSound(std::string_view folder, std::string_view name,
                                                  const ClipFormat& format);
} // namespace wf
