// What recording needs for the life of the main screen: the one recorder on the final mix, the
// recordings of the data folder and the desktop's share. The app (or a test) owns it and hands it to
// the screen, which must go first (message thread).
#pragma once

#include "recording/desktop_share.h"
#include "recording/mix_recorder.h"
#include "recording/recordings_library.h"

#include <filesystem>

namespace wf
{
class AudioMixer;

struct RecordingServices
{
    // Listens on `mixer` (which must outlive it) and keeps its recordings in `folder`.
    RecordingServices(AudioMixer& mixer, const std::filesystem::path& folder) : recorder(mixer, folder), library(folder)
    {
    }

    MixRecorder recorder;
    RecordingsLibrary library;
    DesktopShare share;
};
} // namespace wf
