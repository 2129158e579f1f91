#include "app/app_shell.h"

#include "app/main_window.h"
#include "platform/frame/frame_driver.h"
#include "platform/juce_pch.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/screen/button_view.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/drop_down.h"
#include "platform/screen/image_view.h"
#include "platform/screen/layouts.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "shell/first_scene_fade_in.h"
#include "shell/preference_key_store.h"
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

ImageView& Panel(ScreenObject& parent, const std::string& name, juce::Colour colour, float x, float y, float w, float h,
                 float corner = 0)
{
    auto& panel = parent.AddChild<ImageView>(name);
    panel.SetColour(colour);
    panel.SetCornerRadius(corner);
    panel.SetBlocksInput(false);
    panel.SetRect(x, y, w, h);
    return panel;
}

TextView& Label(ScreenObject& parent, const std::string& text, float x, float y, float w, float h, float size,
                juce::Colour colour = Theme::kText, bool bold = false)
{
    auto& label = parent.AddChild<TextView>(text, "", text);
    label.SetSize(size);
    label.SetColour(colour);
    label.SetBold(bold);
    label.SetRect(x, y, w, h);
    return label;
}

std::unique_ptr<ScreenObject> BuildSplash(Screens& screens, KeyStore& store, StartupService& a, StartupService& b)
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
    Label(picture, "Wubforge", 560, 470, 800, 150, 130, Theme::kText, true);
    Label(picture, "Beats at your fingertips", 560, 610, 800, 60, 40, Theme::kMutedText);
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

std::unique_ptr<ScreenObject> BuildMainPlaceholder(StartupService& launch, KeyStore& store)
{
    auto root = std::make_unique<ScreenObject>("MainScreen");
    auto& background = Panel(*root, "Background", Theme::kBackground, 0, 0, 1920, 1080);
    background.Stretch();

    // Transport bar.
    Panel(*root, "TopBar", Theme::kSurface, 0, 0, 1920, 150);
    const std::pair<const char*, Picture> transport[] = {
        {"PlayButton", Picture::Play}, {"StopButton", Picture::Stop}, {"RecButton", Picture::Record}};
    float x = 40;
    for (const auto& [name, picture] : transport)
    {
        auto& button = root->AddChild<ButtonView>(name);
        button.SetPicture(picture);
        button.SetColours(Theme::kRaised, picture == Picture::Record ? juce::Colour(0xffe0304a) : Theme::kAccent);
        button.SetRect(x, 20, 110, 110);
        x += 130;
    }
    Label(*root, "120 BPM", 450, 30, 260, 90, 56, Theme::kText, true).SetName("TempoTv");
    Label(*root, "Wubforge", 1560, 30, 320, 90, 48, Theme::kAccent, true)
        .SetJustification(juce::Justification::centredRight);

    // Step row: sixteen steps with a light above each.
    Panel(*root, "StepPanel", Theme::kSurface, 40, 190, 1120, 520, 28);
    Label(*root, "DRUMS", 80, 210, 300, 60, 36, Theme::kDrums, true).SetJustification(juce::Justification::centredLeft);
    auto& leds = root->AddChild<GridLayout>("StepLights", "LEDS");
    leds.SetRect(80, 290, 1040, 40);
    leds.SetCells(57, 40, 8, 0, 16);
    auto& steps = root->AddChild<GridLayout>("FiRST_SequencerObject");
    steps.SetRect(80, 340, 1040, 340);
    steps.SetCells(57, 160, 8, 20, 16);
    for (int i = 0; i < 32; ++i)
    {
        if (i < 16)
        {
            auto& led = leds.AddChild<ImageView>("Led");
            led.SetPicture(Picture::Led);
            led.SetColour(i == 0 ? Theme::kDrums : Theme::kRaised);
        }
        auto& step = steps.AddChild<ButtonView>("Step");
        const bool on = (i % 16) % 4 == 0;
        step.SetColours(on ? Theme::kDrums.darker(0.2f) : ((i % 16) / 4 % 2 ? Theme::kRaised : Theme::kRaised.brighter(0.08f)),
                        Theme::kDrums);
    }

    // Pads, one colour per group.
    Panel(*root, "PadPanel", Theme::kSurface, 1200, 190, 680, 680, 28);
    auto& pads = root->AddChild<GridLayout>("Pads");
    pads.SetRect(1230, 220, 620, 620);
    pads.SetCells(140, 140, 20, 20, 4);
    const juce::Colour groups[] = {Theme::kDrums, Theme::kBass, Theme::kLead, Theme::kSamples};
    for (int p = 0; p < 16; ++p)
    {
        auto& pad = pads.AddChild<ButtonView>("Pad" + std::to_string(p + 1));
        pad.SetColours(groups[p / 4].darker(0.6f), groups[p / 4]);
        pad.SetLabel(std::to_string(p % 4 + 1));
    }

    // Mixer corner: knob, fader and a drop-down.
    Panel(*root, "MixPanel", Theme::kSurface, 40, 750, 1120, 290, 28);
    auto& knob = root->AddChild<SliderView>("VolumeKnob", "", SliderView::Style::Rotary);
    knob.SetRange(0, 16);
    knob.SetWholeNumbers(true);
    knob.SetValue(8);
    knob.SetRect(80, 780, 200, 200);
    Label(*root, "VOLUME", 80, 975, 200, 50, 30, Theme::kMutedText);
    auto& fader = root->AddChild<SliderView>("Tempo", "", SliderView::Style::Horizontal);
    fader.SetRange(10, 240);
    fader.SetWholeNumbers(true);
    fader.SetValue(120);
    fader.SetRect(340, 820, 460, 100);
    Label(*root, "TEMPO", 340, 940, 460, 50, 30, Theme::kMutedText);
    auto& kit = root->AddChild<DropDown>("KitChooser");
    kit.SetEntries({"Acoustic kit", "Electro kit", "Lo-fi kit"});
    kit.SetRect(860, 820, 260, 100);

    // The start-up hint: shows for a few seconds on the first three starts.
    auto& hint = Panel(*root, "StartInfo", Theme::kRaised, 1200, 900, 680, 140, 28);
    auto& hintText = Label(hint, "Tap a pad to hear it. Press Escape to go back.", 30, 20, 620, 100, 28);
    hintText.SetName("StartInfoText");
    hintText.SetJustification(juce::Justification::centredLeft);
    hint.AddComponent<info>(store);

    // The cover that fades away once the launch is handled.
    auto& cover = Panel(*root, "Cover", Theme::kBackground, 0, 0, 1920, 1080);
    cover.Stretch();
    cover.SetBlocksInput(true);
    auto& coverGroup = cover.AddComponent<CanvasGroup>();
    auto& fade = root->AddComponent<FirstSceneFadeIn>(launch);
    fade.fadeInCanvasGroup = &coverGroup;
    fade.delayBeforeFadeIn = 0.2f;
    fade.fadeInTime = 0.4f;
    return root;
}
} // namespace

// Escape is the back key wherever the keyboard focus is (or when nothing in the window has it yet,
// as before the window manager hands focus over): keys that reach the window go to the surface.
struct AppShell::BackKey final : juce::KeyListener
{
    explicit BackKey(DesignSurface& s) : surface(s) {}
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        return key == juce::KeyPress::escapeKey && surface.keyPressed(key);
    }
    DesignSurface& surface;
};

AppShell::AppShell(std::unique_ptr<FrameClock> clock, std::unique_ptr<KeyStore> store)
    : _loop(std::move(clock)), _screens(_surface.Stage(), _loop), _store(std::move(store))
{
    if (_store == nullptr)
    {
        _preferences = std::make_unique<Preferences>(DataFolder::File("preferences.db"));
        _store = std::make_unique<PreferenceKeyStore>(*_preferences);
    }
    _screens.Register(0, "Splash", [this] { return BuildSplash(_screens, *_store, _consent, _terms); }, 10);
    _screens.Register(1, "Main", [this] { return BuildMainPlaceholder(_launch, *_store); }, 0);
    _surface.onBack = [] { Log::Info("Back key"); };
    _surface.setSize(Theme::kDesignWidth, Theme::kDesignHeight);
}

AppShell::~AppShell()
{
    // Frames stop before the window goes, and the window before the screens it shows.
    _driver.reset();
    if (_window != nullptr)
        _window->removeKeyListener(_backKey.get());
    _window.reset();
    _surface.Stage().RemoveAllChildren();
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
}

void AppShell::Open()
{
    _screens.Load(0, LoadMode::Single);
    // The desktop has no start-up services to wait for: all report ready at once.
    _consent.ReportReady();
    _terms.ReportReady();
    _launch.ReportReady();
}

int SaveScreenshot(const std::filesystem::path& file, int frames)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    int code = 0;
    {
        // A screenshot is a look at the screen, not a start: it leaves the stored flags alone.
        AppShell shell(std::make_unique<ManualClock>(1.0 / 60.0), std::make_unique<MemoryKeyStore>());
        shell.Open();
        shell.Loop().RunFrames(frames);
        const juce::Image image = shell.Surface().Snapshot();
        const juce::File out(juce::String(std::filesystem::absolute(file).string()));
        out.getParentDirectory().createDirectory();
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        {
            std::fprintf(stderr, "wubforge: could not write the screenshot to %s\n", file.string().c_str());
            code = 1;
        }
        else
            Log::Info("Screenshot after " + std::to_string(frames) + " frames saved to " + file.string());
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return code;
}
} // namespace wf
