// A take that already holds the bytes "old", in a folder of its own, while this process may make no
// file larger than 4 KB (a full disk without a disk), with the log captured: the setting of the writers'
// full-disk cases. Check limit.Set() before relying on it; Lift() it before the checks.
#pragma once

#include "support/file_size_limit.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <filesystem>
#include <vector>

namespace wf::test
{
struct OldTakeOnSmallDisk
{
    OldTakeOnSmallDisk() { WriteBytes(file, {'o', 'l', 'd'}); }

    TempFolder folder;
    std::filesystem::path file = folder / "take.wav";
    std::vector<float> second = std::vector<float>(96000, 0.25f); // a second of stereo at 48 kHz
    CapturedLog log;
    FileSizeLimit limit{4096};
};
} // namespace wf::test
