// The main screen of the groovebox: the tree of named screen objects the controller finds, the
// eighteen row voices, the master transport and the controller itself, with every control bound to
// its operation (message thread only).
//
// Every object the controller, the render command and tests find is named from core/screen_contract.h.
#pragma once

#include "app/main_screen_voices.h"

#include <array>
#include <memory>

namespace wf
{
class AudioMixer;
class DeviceServices;
class GrooveboxEngine;
class PreferenceStore;
struct RecordingServices;
class ScreenObject;
class Sequencer;
class SequencerDriver;
class StartupService;

// What the main screen needs from the app. Everything it points to must outlive the screen.
struct MainScreenContext
{
    // The final mix the voices play into (required); row sounds load at its rate and channel count.
    AudioMixer* mixer = nullptr;
    // The preference store the controller reads (null: defaults only).
    PreferenceStore* store = nullptr;
    // Quit, browser links and the review prompt (null: those controls do nothing).
    DeviceServices* device = nullptr;
    // When given, a cover hides the screen until this reports ready, then fades away.
    StartupService* launch = nullptr;
    // The recorder, the recordings and the share (null: no recording, as in a headless render).
    RecordingServices* recording = nullptr;
    // False for an offline render, which nobody watches: no spectrum is analysed frame by frame.
    bool visualizers = true;
    // False for an offline render, which plays no lead pad: the lead players carry silence, not the
    // lead sounds (the longest of the bank), so none is read.
    bool leadSounds = true;
    // The rows' first sounds when they were loaded beforehand (LoadFirstRowSounds at the mixer's rate
    // and channel count), else null and the screen loads them.
    const FirstRowClips* firstSounds = nullptr;
};

// Builds the whole main screen, unattached: add it beneath a stage (or load it as screen 1) and run
// frames; the controller starts with the first frame, the voices become ready over the next ones and
// the master transport then plays at 120 beats per minute. Components attach to FrameLoop::Current().
std::unique_ptr<ScreenObject> BuildMainScreen(const MainScreenContext& context);

// The parts of a built main screen that the app, the render command and tests drive directly.
struct MainScreenParts
{
    GrooveboxEngine* engine = nullptr;
    SequencerDriver* driver = nullptr;
    // Rows 0-5 drums, 6-11 bass, 12-17 samples.
    std::array<Sequencer*, 18> voices{};
};
// Finds them on and beneath root; entries stay null when root is not a main screen.
MainScreenParts FindMainScreenParts(ScreenObject& root);
} // namespace wf
