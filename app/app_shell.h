// The running app's screen side: the frame loop, the design surface, the screen list with the
// splash (0) and the main screen (1), and the start-up services (message thread).
#pragma once

#include "platform/frame/frame_loop.h"
#include "platform/screen/design_surface.h"
#include "platform/screen/screens.h"
#include "platform/preference_store.h"
#include "shell/startup_service.h"

#include <filesystem>
#include <memory>

namespace juce
{
class DocumentWindow;
}

namespace wf
{
class AudioMixer;
class DeviceServices;
class FrameDriver;
class Preferences;
struct RecordingServices;

class AppShell
{
public:
    // clock: where frame lengths come from (a RealClock when null). mixer: the final mix the main
    // screen's voices play into. device: quit, links and screen sleep (null when there is no
    // window). store: where the consent flags and the start count live (null: the preference file
    // "preferences.db" in the data folder). The mixer and the device services must outlive the shell.
    AppShell(std::unique_ptr<FrameClock> clock, AudioMixer& mixer, DeviceServices* device,
             std::unique_ptr<PreferenceStore> store = nullptr);
    // A shell with a silent final mix of its own (no sound device) and no device services.
    explicit AppShell(std::unique_ptr<FrameClock> clock = nullptr, std::unique_ptr<PreferenceStore> store = nullptr);
    ~AppShell();

    FrameLoop& Loop() { return _loop; }
    DesignSurface& Surface() { return _surface; }
    Screens& ScreenList() { return _screens; }
    // Loads the splash, which hands over to the main screen.
    void Open();
    // Opens the main window on the surface and runs the frames from its display (needs a display;
    // closing the window asks the application to quit).
    void ShowWindow();
    // The open window; null before ShowWindow.
    juce::DocumentWindow* Window() const { return _window.get(); }

private:
    AppShell(std::unique_ptr<FrameClock> clock, std::unique_ptr<AudioMixer> ownMixer, std::unique_ptr<PreferenceStore> store);
    // Tries a save that found the preference file locked again every second of real time.
    Routine RetryDelayedSave();

    // Declared first: the own mix outlives the screens whose voices play into it.
    std::unique_ptr<AudioMixer> _ownMixer;
    AudioMixer& _mixer;
    std::unique_ptr<RecordingServices> _recording; // outlives the screens built on it
    DeviceServices* _device;
    FrameLoop _loop;
    DesignSurface _surface;
    Screens _screens;
    std::unique_ptr<PreferenceStore> _store;
    Preferences* _preferences = nullptr; // the store, when it is the preference file
    RoutineHandle _retry;
    StartupService _consent, _terms, _launch;
    std::unique_ptr<juce::DocumentWindow> _window;
    std::unique_ptr<FrameDriver> _driver;
    struct BackKey;
    std::unique_ptr<BackKey> _backKey;
};

// Builds the screens without a window or sound device, runs frames at 60 per second and saves the
// stage as PNG at the design size, or the whole surface at width × height when those are given (a
// phone's wider screen letterboxes the design). Returns the process exit code (0 on success).
int SaveScreenshot(const std::filesystem::path& file, int frames, int width = 0, int height = 0);
} // namespace wf
