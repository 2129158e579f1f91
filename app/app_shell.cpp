#include "app/app_shell.h"

#include "app/main_screen_layout.h"
#include "app/desktop_keys.h"
#include "app/main_window.h"
#include "app/screen_builders.h"
#include "core/groovebox_engine.h"
#include "platform/audio/audio_mixer.h"
#include "platform/frame/frame_driver.h"
#include "platform/juce_pch.h"
#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "platform/touch_input.h"
#include "recording/recording_services.h"
#include "shell/first_scene_fade_in.h"
#include "shell/service_splash_screen.h"
#include "shell/shell_utilities.h"

#include <cstdio>

namespace wf
{
namespace
{
// Turns the loading ring of the splash.
class Spinner final : public Behaviour
{
protected:
    void Update() override
    {
        if (auto* ring = dynamic_cast<ImageView*>(&Owner()))
        {
            const double t = Time().realTimeSinceStart;
            ring->SetFillAmount(static_cast<float>(0.25 + 0.2 * std::sin(t * 3.0)));
            ring->SetRotation(static_cast<float>(std::fmod(t * 300.0, 360.0)));
        }
    }
};

std::unique_ptr<ScreenObject> BuildSplash(Screens& screens, PreferenceStore& store, StartupService& a, StartupService& b)
{
    auto root = std::make_unique<ScreenObject>("SplashScreen");
    auto& picture = root->AddChild<ImageView>("SplashPicture");
    picture.SetColour(Theme::kBackground);
    picture.Stretch();
    auto& group = picture.AddComponent<CanvasGroup>();

    auto& logo = picture.AddChild<ImageView>("Logo");
    logo.SetPicture(Picture::Logo);
    logo.SetColour(Theme::kAccent);
    logo.SetRect(860, 260, 200, 200);
    Label(picture, "Wubforge", "Wubforge", 560, 470, 800, 150, 130, Theme::kText, true);
    Label(picture, "Beats at your fingertips", "Beats at your fingertips", 560, 610, 800, 60, 40, Theme::kMutedText);
    auto& ring = picture.AddChild<ImageView>("Loading");
    ring.SetColour(Theme::kAccent);
    ring.SetPicture(Picture::Led);
    ring.SetFill(ImageView::Fill::Radial, 0.3f);
    ring.SetRect(930, 780, 60, 60);
    ring.AddComponent<Spinner>();

    auto& splash = root->AddComponent<ServiceSplashScreen>(screens, store, a, b);
    splash.splashScreen = &group;
    splash.fadeDuration = 1.0f;
    splash.splashFadeOutDelaySeconds = 0;
    splash.additiveSceneLoad = false;
    return root;
}

// The main screen with the start-up hint over the lower middle of the grid, where it covers no
// control a first tap needs.
std::unique_ptr<ScreenObject> BuildMain(const MainScreenContext& context, PreferenceStore& store)
{
    auto root = BuildMainScreen(context);
    auto& hint = Panel(*root, "StartInfo", Theme::kRaised, 620, 660, 680, 140, 28);
    auto& hintText =
        Label(hint, "StartInfoText", "The beat is playing: tap the steps to switch them on.", 30, 20, 620, 100, 28);
    hintText.SetJustification(juce::Justification::centredLeft);
    hint.AddComponent<info>(store);
    // The cover stays on top of the hint.
    if (ScreenObject* cover = root->FindByName("Cover"))
        cover->SetSiblingIndex(root->ChildCount() - 1);
    return root;
}
} // namespace

// The keys work wherever the keyboard focus is (or when nothing in the window has it yet, as before
// the window manager hands focus over): keys that reach the window go to the surface.
struct AppShell::BackKey final : juce::KeyListener
{
    explicit BackKey(DesignSurface& s) : surface(s) {}
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        return surface.keyPressed(key);
    }
    bool keyStateChanged(bool, juce::Component*) override { return HandleMainScreenKeyState(surface.Stage()); }
    DesignSurface& surface;
};

AppShell::AppShell(std::unique_ptr<FrameClock> clock, AudioMixer& mixer, DeviceServices* device,
                   std::unique_ptr<PreferenceStore> store)
    : _mixer(mixer), _device(device), _loop(std::move(clock)), _screens(_surface.Stage(), _loop),
      _store(std::move(store))
{
    if (_store == nullptr)
    {
        auto preferences = std::make_unique<Preferences>(DataFolder::File("preferences.db"));
        _preferences = preferences.get();
        _store = std::move(preferences);
        _retry = _loop.StartRoutine(RetryDelayedSave());
    }
    _recording = std::make_unique<RecordingServices>(_mixer, DataFolder::Path());
    _screens.Register(0, "Splash", [this] { return BuildSplash(_screens, *_store, _consent, _terms); }, 10);
    _screens.Register(1, "Main", [this] {
        MainScreenContext context;
        context.mixer = &_mixer;
        context.store = _store.get();
        context.device = _device;
        context.launch = &_launch;
        context.recording = _recording.get();
        return BuildMain(context, *_store);
    }, 0);
    // The back key and the desktop's keys go to the main screen once that screen is up.
    _surface.onBack = [this] {
        Log::Info("Back key");
        if (ScreenObject* main = _screens.Find(1))
            HandleMainScreenBack(*main);
    };
    _surface.onKey = [this](const juce::KeyPress& key) {
        ScreenObject* main = _screens.Find(1);
        return main != nullptr && HandleMainScreenKey(*main, key);
    };
    _surface.setSize(Theme::kDesignWidth, Theme::kDesignHeight);
}

AppShell::AppShell(std::unique_ptr<FrameClock> clock, std::unique_ptr<PreferenceStore> store)
    : AppShell(std::move(clock), std::make_unique<AudioMixer>(), std::move(store))
{
}

AppShell::AppShell(std::unique_ptr<FrameClock> clock, std::unique_ptr<AudioMixer> ownMixer,
                   std::unique_ptr<PreferenceStore> store)
    : AppShell(std::move(clock), *ownMixer, nullptr, std::move(store))
{
    _ownMixer = std::move(ownMixer);
}

AppShell::~AppShell()
{
    _loop.StopRoutine(_retry);
    // Frames stop before the window goes, and the window before the screens it shows.
    _driver.reset();
    if (_window != nullptr)
        _window->removeKeyListener(_backKey.get());
    _window.reset();
    _surface.Stage().RemoveAllChildren();
}

Routine AppShell::RetryDelayedSave()
{
    // Another program (a database tool, a backup) may hold the file for a while; the frames go on
    // and the writes wait in memory until it lets go.
    for (;;)
    {
        co_await RealSeconds{1.0};
        if (_preferences->IsSaveDelayed())
            _preferences->RetrySave();
    }
}

void AppShell::ShowWindow()
{
    if (_window != nullptr)
        return;
    _window = OpenMainWindow(_surface);
    _backKey = std::make_unique<BackKey>(_surface);
    _window->addKeyListener(_backKey.get());
    _driver = std::make_unique<FrameDriver>(_loop);
    _driver->AttachToWindow(&_surface);
    _driver->Start();
    StartTouchInput(_surface);
}

void AppShell::Open()
{
    _screens.Load(0, LoadMode::Single);
    // The desktop has no start-up services to wait for: all report ready at once.
    _consent.ReportReady();
    _terms.ReportReady();
    _launch.ReportReady();
}

int SaveScreenshot(const std::filesystem::path& file, int frames, int width, int height)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    int code = 0;
    {
        // A screenshot is a look at the screen, not a start: it leaves the stored flags alone.
        // A silent mix and no device services (there may be no display to keep awake): the
        // voices get ready and the transport starts, but no audio block moves the clock.
        AppShell shell(std::make_unique<ManualClock>(1.0 / 60.0), std::make_unique<MemoryPreferenceStore>());
        shell.Open();
        shell.Loop().RunFrames(frames);
        juce::Image image;
        if (width > 0 && height > 0)
        {
            shell.Surface().setSize(width, height);
            image = shell.Surface().createComponentSnapshot(shell.Surface().getLocalBounds(), true, 1.0f);
        }
        else
            image = shell.Surface().Snapshot();
        juce::MemoryOutputStream png;
        std::error_code error;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), error);
        SafeFileWriter out;
        const bool saved = juce::PNGImageFormat().writeImageToStream(image, png) && out.Open(file) &&
                           out.Write(std::span(static_cast<const uint8_t*>(png.getData()), png.getDataSize())) &&
                           out.Commit();
        if (!saved)
        {
            const std::string problem = out.Problem().empty() ? "the image could not be encoded" : out.Problem();
            std::fprintf(stderr, "wubforge: the screenshot was not saved to %s: %s\n", file.string().c_str(),
                         problem.c_str());
            code = 1;
        }
        else
            Log::Info("Screenshot after " + std::to_string(frames) + " frames saved to " + file.string());
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return code;
}
} // namespace wf
