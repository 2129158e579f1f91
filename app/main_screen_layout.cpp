#include "app/main_screen_layout.h"

#include "app/main_screen_bindings.h"
#include "app/main_screen_pictures.h"
#include "app/main_screen_voices.h"
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/audio/audio_mixer.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "shell/first_scene_fade_in.h"

#include <string>

namespace wf
{
namespace
{
// The grid: keys of 92 × 96 design pixels on a pitch of 100, with a wider gap after every four so
// a musician reads the bar; sixteen steps fill one page of the scroll view.
constexpr int kStepW = 92;
constexpr int kStepH = 96;
constexpr int kStepPitch = 100;
constexpr int kBarGap = 12;
constexpr int kRowPitch = 104;
constexpr int kLightsH = 40;
constexpr int kGridX = 262;
constexpr int kGridY = 160;
constexpr int kScrollBar = 18;

constexpr int StepX(int step) { return step * kStepPitch + (step / 4) * kBarGap; }
constexpr int StepsWidth(int steps) { return steps <= 0 ? 0 : StepX(steps - 1) + kStepW; }
constexpr int kPageWidth = StepsWidth(16);
constexpr int kRowsHeight = kLightsH + 5 * kRowPitch + kStepH;

constexpr const char* kRowObjects[6] = {"FiRST_SequencerObject", "SECOND_SequencerObject", "THiRD_SequencerObject",
                                        "FOURTH_SequencerObject", "FiFTH_SequencerObject", "SiXTH_SequencerObject"};
constexpr const char* kGroupNames[3] = {"DRUMS", "BASS", "SAMPLES"};

ImageView& Panel(ScreenObject& parent, const std::string& name, juce::Colour colour, float x, float y, float w,
                 float h, float corner = 0)
{
    auto& panel = parent.AddChild<ImageView>(name);
    panel.SetColour(colour);
    panel.SetCornerRadius(corner);
    panel.SetBlocksInput(false);
    panel.SetRect(x, y, w, h);
    return panel;
}

// An overlay panel that blocks the screen beneath it while shown.
ImageView& Overlay(ScreenObject& parent, const std::string& name, float x, float y, float w, float h)
{
    auto& panel = Panel(parent, name, Theme::kSurface.withAlpha(0.97f), x, y, w, h, 28);
    panel.SetBlocksInput(true);
    return panel;
}

TextView& Label(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y, float w,
                float h, float size, juce::Colour colour = Theme::kText, bool bold = false,
                juce::Justification justification = juce::Justification::centred)
{
    auto& label = parent.AddChild<TextView>(name, "", text);
    label.SetSize(size);
    label.SetColour(colour);
    label.SetBold(bold);
    label.SetJustification(justification);
    label.SetRect(x, y, w, h);
    return label;
}

ButtonView& Key(ScreenObject& parent, const std::string& name, float x, float y, float w, float h,
                Picture picture = Picture::None, const std::string& label = {})
{
    auto& key = parent.AddChild<ButtonView>(name, "", label);
    key.SetPicture(picture);
    key.SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    key.SetRect(x, y, w, h);
    return key;
}

// Keeps the scroll view as wide as the shown steps, so sixteen fill the page and longer patterns
// scroll a page at a time.
class StepPageFitter final : public Behaviour
{
public:
    StepPageFitter(GrooveboxEngine& engine, ScrollView& view) : _engine(engine), _view(view) {}

protected:
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit()
    {
        const int steps = std::clamp(_engine.CURRENT_STEP_QUANTiTY, 1, 64);
        if (steps == _steps)
            return;
        _steps = steps;
        _view.SetContentWidth(StepsWidth(steps));
        if (steps <= 16)
            _view.SetHorizontalPosition(0.0);
    }
    GrooveboxEngine& _engine;
    ScrollView& _view;
    int _steps = 0;
};

// Paints the grid's caption and row stripes in the colour of the group the grid edits.
class GridGroupFollower final : public Behaviour
{
public:
    GridGroupFollower(GrooveboxEngine& engine, TextView& caption, std::array<ImageView*, 6> stripes)
        : _engine(engine), _caption(caption), _stripes(stripes)
    {
    }

protected:
    void LateUpdate() override
    {
        const bool lead = _engine.CURRENT_SET >= 8 && _engine.CURRENT_SET < 12;
        const int group = lead ? 0 : std::clamp(_engine.ACTiVE_SET, 1, 3);
        if (group == _group)
            return;
        _group = group;
        const juce::Colour colour = MainScreenColours::OfGroup(group == 0 ? 4 : group);
        _caption.SetText(group == 0 ? "LEAD  -  hold a pad to play" : kGroupNames[group - 1]);
        _caption.SetColour(colour);
        for (ImageView* stripe : _stripes)
            stripe->SetColour(colour);
    }

private:
    GrooveboxEngine& _engine;
    TextView& _caption;
    std::array<ImageView*, 6> _stripes;
    int _group = -1;
};

void BuildTopBar(ScreenObject& root)
{
    Panel(root, "TopBar", Theme::kSurface, 0, 0, 1920, 150);
    const std::pair<const char*, Picture> transport[] = {
        {"PlayButton", Picture::Play}, {"StopButton", Picture::Stop}, {"RecButton", Picture::Record}};
    float x = 30;
    for (const auto& [name, picture] : transport)
    {
        Key(root, name, x, 15, 180, 120, picture);
        x += 195;
    }
    // Tempo and step count: big numbers between their down and up keys.
    const struct
    {
        const char* down;
        const char* up;
        const char* text;
        const char* value;
        const char* caption;
        float x;
    } readouts[] = {{"TempoDownButton", "TempoUpButton", "TempoTv", "120", "BPM", 640},
                    {"StepDownButton", "StepUpButton", "SeqTv", "16", "STEPS", 1130}};
    for (const auto& r : readouts)
    {
        Panel(root, std::string(r.text) + "Panel", Theme::kBackground, r.x, 15, 460, 120, 22);
        Key(root, r.down, r.x + 10, 25, 100, 100, Picture::Minus);
        Label(root, r.text, r.value, r.x + 115, 12, 230, 96, 86, Theme::kText, true);
        Label(root, std::string(r.text) + "Caption", r.caption, r.x + 115, 100, 230, 32, 26, Theme::kMutedText, true);
        Key(root, r.up, r.x + 350, 25, 100, 100, Picture::Plus);
    }
    Key(root, "ClearButton", 1620, 25, 130, 100, Picture::None, "CLEAR");
    Key(root, "OptionsButton", 1770, 25, 120, 100, Picture::Menu);
}

// The lights, the six rows of 3 × 64 keys and the row names; returns the scroll view.
ScrollView& BuildGrid(ScreenObject& root, std::array<ImageView*, 6>& stripes, TextView*& caption)
{
    Panel(root, "GridPanel", Theme::kSurface, 20, kGridY - 10, 1880, kRowsHeight + kScrollBar + 20, 28);
    caption = &Label(root, "GridGroupTv", kGroupNames[0], 30, kGridY, 220, kLightsH - 4, 30, Theme::kDrums, true,
                     juce::Justification::centredLeft);
    for (int row = 0; row < 6; ++row)
    {
        const float y = float(kGridY + kLightsH + row * kRowPitch);
        auto& plate = Panel(root, "RowNamePlate" + std::to_string(row + 1), Theme::kRaised, 30, y, 220, kStepH, 16);
        stripes[row] = &Panel(plate, "RowStripe", Theme::kDrums, 0, 0, 10, kStepH, 5);
        Label(plate, "Seq_Name" + std::to_string(row + 1) + "_TV", "", 18, 0, 196, kStepH, 30, Theme::kText, true,
              juce::Justification::centredLeft);
    }

    auto& scroll = root.AddChild<ScrollView>("SEQ_Scroll View");
    scroll.SetRect(kGridX, kGridY, kPageWidth, kRowsHeight + kScrollBar);
    scroll.SetContentWidth(kPageWidth);

    auto& lights = scroll.AddChild<ScreenObject>("StepLights", "LEDS");
    lights.SetRect(0, 0, StepsWidth(64), kLightsH);
    for (int step = 0; step < 64; ++step)
    {
        auto& light = lights.AddChild<ImageView>("Led" + std::to_string(step + 1));
        light.SetPicture(Picture::Led);
        light.SetColour(Theme::kRaised.brighter(0.15f));
        light.SetBlocksInput(false);
        light.SetRect(float(StepX(step)), 4, kStepW, kLightsH - 10);
    }

    for (int row = 0; row < 6; ++row)
    {
        auto& rowObject = scroll.AddChild<ScreenObject>(kRowObjects[row]);
        rowObject.SetRect(0, float(kLightsH + row * kRowPitch), StepsWidth(64), kStepH);
        // Drum, bass and sample keys of the row lie over each other; the controller shows one group.
        for (int group = 0; group < 3; ++group)
        {
            auto& keys = rowObject.AddChild<ScreenObject>(std::string(kGroupNames[group]) + "Steps");
            keys.Stretch();
            const juce::Colour colour = MainScreenColours::OfGroup(group + 1);
            for (int step = 0; step < 64; ++step)
            {
                auto& key = keys.AddChild<StepButton>("Step" + std::to_string(step + 1), colour, step % 4 == 0);
                key.SetRect(float(StepX(step)), 0, kStepW, kStepH);
                key.SetShown(group == 0 && step < 16);
            }
        }
    }
    return scroll;
}

void BuildPads(ScreenObject& root)
{
    Panel(root, "PadPanel", Theme::kSurface, 20, 848, 1880, 222, 28);
    const struct
    {
        const char* prefix;
        const char* caption;
        bool clocked;
    } groups[] = {{"DRUM_PAD_", "DRUMS", true},
                  {"BASS_PAD_", "BASS", true},
                  {"LEAD_PAD_", "LEAD", false},
                  {"SAMPLE_PAD_", "SAMPLES", true}};
    constexpr float kPadW = 101, kPadGap = 12, kGroupW = 4 * kPadW + 3 * kPadGap, kGroupGap = 30;
    for (int g = 0; g < 4; ++g)
    {
        const float gx = 30 + float(g) * (kGroupW + kGroupGap + 2);
        const juce::Colour colour = MainScreenColours::OfPad(g * 4);
        Label(root, std::string(groups[g].caption) + "Caption", groups[g].caption, gx, 854, kGroupW, 34, 28, colour,
              true, juce::Justification::centredLeft);
        for (int set = 0; set < 4; ++set)
        {
            const std::string number = std::to_string(set + 1);
            auto& pad = root.AddChild<PadButton>(groups[g].prefix + number, number, colour);
            pad.SetRect(gx + float(set) * (kPadW + kPadGap), 892, kPadW, 168);
            auto& face = pad.AddChild<ImageView>("PadFace");
            face.SetPicture(Picture::Pad);
            face.SetColour(set == 0 && g == 0 ? colour : colour.darker(1.1f).withMultipliedSaturation(0.8f));
            face.SetBlocksInput(false);
            face.Stretch();
            if (!groups[g].clocked)
                continue;
            auto& indicator = pad.AddChild<ImageView>("PadActivity");
            // A plain dot, so it vanishes entirely when the controller gives it a clear colour.
            indicator.SetColour(juce::Colour::fromFloatRGBA(0.59f, 1.0f, 0.984f, 0.0f));
            indicator.SetCornerRadius(12);
            indicator.SetBlocksInput(false);
            indicator.SetRect(kPadW - 38, 12, 24, 24);
            auto& clock = pad.AddChild<ImageView>("PadClock");
            clock.SetColour(juce::Colours::white.withAlpha(0.26f));
            clock.SetCornerRadius(kPadW * 0.14f);
            clock.SetFill(ImageView::Fill::Radial, 0.0f);
            clock.SetBlocksInput(false);
            clock.SetRect(kPadW * 0.04f, 168 * 0.04f, kPadW * 0.92f, 168 * 0.92f);
        }
    }
}

// Places where the panels of the effects, the sound pickers and the recordings open.
void BuildLaterPanels(ScreenObject& root)
{
    auto& fx = Overlay(root, "FX", kGridX - 12, kGridY - 10, 1650, kRowsHeight + kScrollBar + 20);
    Label(fx, "FX_Tv", "Beat Set 1", 30, 14, 600, 60, 44, Theme::kText, true, juce::Justification::centredLeft);
    fx.AddChild<ScreenObject>("FX_ADD_ON").SetRect(30, 90, 1590, 110);
    fx.SetShown(false);

    const struct
    {
        const char* panel;
        const char* title;
        const char* prompt;
    } pickers[] = {{"BEAT_ViNYL_RECORDS", "RecordVinly_Tv", "RecordVinly_Exp_Tv"},
                   {"BASS_ViNYL_RECORDS", "BassRecordVinly_Tv", "BassRecordVinly_Exp_Tv"}};
    for (const auto& p : pickers)
    {
        auto& picker = Overlay(root, p.panel, 160, 150, 1600, 780);
        Label(picker, p.title, "Audio Row 1", 40, 20, 900, 70, 48, Theme::kText, true, juce::Justification::centredLeft);
        Label(picker, p.prompt, "", 40, 90, 1500, 50, 30, Theme::kMutedText, false, juce::Justification::centredLeft);
        picker.SetShown(false);
    }

    auto& record = Overlay(root, "RecordPanel", 160, 150, 1600, 780);
    record.AddChild<ScreenObject>("RECORD_PANEL").Stretch();
    record.SetShown(false);
    root.AddChild<ScreenObject>("SpecificToThisScene");
}

void BuildOptionsPanel(ScreenObject& root)
{
    auto& panel = Overlay(root, "OPTiONS_PANEL", 1460, 150, 440, 620);
    Label(panel, "OptionsTitle", "OPTIONS", 30, 20, 300, 70, 40, Theme::kText, true, juce::Justification::centredLeft);
    Key(panel, "CloseOptionsButton", 320, 20, 100, 100, Picture::Close);
    const std::pair<const char*, const char*> keys[] = {{"RateButton", "Rate Wubforge"},
                                                        {"PromoAButton", "More apps 1"},
                                                        {"PromoBButton", "More apps 2"},
                                                        {"ExitButton", "Exit"}};
    float y = 140;
    for (const auto& [name, label] : keys)
    {
        Key(panel, name, 30, y, 380, 104, Picture::None, label);
        y += 118;
    }
    auto& animator = panel.AddComponent<Animator>();
    animator.Bind("opt", panel, Animator::Motion::SlideLeft, 0.22);
}
} // namespace

std::unique_ptr<ScreenObject> BuildMainScreen(const MainScreenContext& context)
{
    jassert(context.mixer != nullptr);
    AudioMixer& mixer = *context.mixer;
    auto root = std::make_unique<ScreenObject>("MainScreen");
    Panel(*root, "Background", Theme::kBackground, 0, 0, 1920, 1080).Stretch();

    // Sound first: the controller and the layout refer to the voices.
    auto& voiceHolder = root->AddChild<ScreenObject>("Voices");
    const std::array<Sequencer*, 18> voices = BuildRowVoices(voiceHolder, mixer);
    BuildLeadPlayers(*root, mixer);

    BuildTopBar(*root);
    std::array<ImageView*, 6> stripes{};
    TextView* caption = nullptr;
    ScrollView& scroll = BuildGrid(*root, stripes, caption);
    BuildPads(*root);
    BuildLaterPanels(*root);
    BuildOptionsPanel(*root);

    auto& controller = root->AddChild<ScreenObject>("SEQUNCER_CONTROL", "CONTROLLER");
    GrooveboxEngine::Services services;
    services.store = context.store;
    services.device = context.device;
    services.sampleRate = mixer.SampleRate();
    services.channels = mixer.Channels();
    auto& engine = controller.AddComponent<GrooveboxEngine>(services);
    for (int row = 0; row < 6; ++row)
    {
        engine.BEAT_sequencer[row] = voices[row];
        engine.BASS_sequencer[row] = voices[6 + row];
        engine.SAMPLE_sequencer[row] = voices[12 + row];
    }
    InstallMainScreenLooks(engine);
    auto& driver = controller.AddComponent<SequencerDriver>();
    SetUpMasterTransport(driver, voices);
    BindMainScreen(*root, engine, driver);
    scroll.AddComponent<StepPageFitter>(engine, scroll);
    caption->AddComponent<GridGroupFollower>(engine, *caption, stripes);

    if (context.launch != nullptr)
    {
        auto& cover = Panel(*root, "Cover", Theme::kBackground, 0, 0, 1920, 1080);
        cover.Stretch();
        cover.SetBlocksInput(true);
        auto& group = cover.AddComponent<CanvasGroup>();
        auto& fade = root->AddComponent<FirstSceneFadeIn>(*context.launch);
        fade.fadeInCanvasGroup = &group;
        fade.delayBeforeFadeIn = 0.2f;
        fade.fadeInTime = 0.4f;
    }
    return root;
}

MainScreenParts FindMainScreenParts(ScreenObject& root)
{
    MainScreenParts parts;
    ScreenObject* controller = root.FindByTag("CONTROLLER");
    if (controller == nullptr)
        return parts;
    parts.engine = controller->GetComponent<GrooveboxEngine>();
    parts.driver = controller->GetComponent<SequencerDriver>();
    if (ScreenObject* holder = root.FindByName("Voices"))
    {
        const auto found = holder->FindComponents<Sequencer>();
        for (std::size_t i = 0; i < found.size() && i < parts.voices.size(); ++i)
            parts.voices[i] = found[i];
    }
    return parts;
}
} // namespace wf
