/*
 * Builds the main screen as one tree of named objects on a 1920 by 1080 surface, with
 * BuildMainScreen running the smaller builders in turn. Voices and lead players come first, then
 * the visible panels, then the controller, which is handed the voices before its looks, transport
 * and bindings are set up. Names and tags join the steps, so an object has to be built before a
 * later step refers to it. BuildGrid also hands back pointers to the caption and row stripes,
 * which GridGroupFollower recolours while the screen runs. FindMainScreenParts works backwards and
 * recovers engine, driver and voices from a finished tree.
 */
#include "app/main_screen_layout.h"

#include "app/effects_panel_layout.h"
#include "app/grid_geometry.h"
#include "app/grid_pager.h"
#include "app/main_screen_bindings.h"
#include "app/main_screen_pictures.h"
#include "app/main_screen_voices.h"
#include "app/saved_beats_panel.h"
#include "app/mixer_layout.h"
#include "app/screen_builders.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/audio/audio_mixer.h"
#include "platform/device_services.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/canvas_group.h"
#include "recording/record_button_look.h"
#include "recording/record_panel.h"
#include "recording/recording_services.h"
#include "recording/recordings_list.h"
#include "platform/screen/drag_dial.h"
#include "platform/screen/image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "shell/first_scene_fade_in.h"
#include "shell/notification_manager.h"
#include "shell/tutorial.h"
#include "visual/visualizers.h"

#include <string>

namespace wf
{
namespace
{
using grid::kStepH;
using grid::kStepW;
using grid::StepsWidth;
using grid::StepX;
constexpr int kRowPitch = 104;
constexpr int kLightsH = 40;
constexpr int kGridX = 262;
constexpr int kGridY = 160;
constexpr int kScrollBar = 18;

constexpr int kPageWidth = grid::kPageWidth;
// Six rows have five pitches between their tops, then the last row adds only its key height: 40 +
// 5 * 104 = 560, plus kStepH. A different row count means changing this 5 along with the loops
// over six rows.
constexpr int kRowsHeight = kLightsH + 5 * kRowPitch + kStepH;

// Indexed by group number minus one. BuildGrid also makes the names of the key layers from these
// ("DRUMSSteps"), so rewording a caption here renames those objects too.
constexpr const char* kGroupNames[3] = {"DRUMS", "BASS", "SAMPLES"};

// Paints the grid's caption and row stripes in the colour of the group the grid edits.
class GridGroupFollower final : public Behaviour
{
public:
    // Keeps references and pointers but owns nothing; the caption and the stripes must stay in the
    // tree as long as this component does.
    GridGroupFollower(GrooveboxEngine& engine, TextView& caption, std::array<ImageView*, 6> stripes)
        : _engine(engine), _caption(caption), _stripes(stripes)
    {
    }

protected:
    void LateUpdate() override
    {
        // With no selection change waiting the frame ends here, so an idle screen costs one check
        // and no repaint.
        if (!_watch.Drain(_engine.Changes(), ModelAspect::Selection))
            return;
        // Sets 8 to 11 are the lead pads, and they win over ACTiVE_SET: CURRENT_SET 9 gives group
        // 0 whatever ACTiVE_SET holds.
        const bool lead = _engine.CURRENT_SET >= 8 && _engine.CURRENT_SET < 12;
        // The clamp keeps kGroupNames[group - 1] in range: an ACTiVE_SET of 0 counts as 1 and
        // shows DRUMS, one of 5 counts as 3 and shows SAMPLES.
        const int group = lead ? 0 : std::clamp(_engine.ACTiVE_SET, 1, 3);
        // _group starts at -1, which no result can equal, so the first change drained always
        // paints. A later change that leaves the group the same stops here.
        if (group == _group)
            return;
        _group = group;
        // 4 gives the lead colour only because OfGroup returns it for any number outside 1 to 3.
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
    ChangeWatch _watch;
    int _group = -1;
};

void BuildTopBar(ScreenObject& root)
{
    Panel(root, "TopBar", Theme::kSurface, 0, 0, 1920, 150);
    const std::pair<std::string_view, Picture> transport[] = {
        {screen::kPlayButton, Picture::Play}, {screen::kStopButton, Picture::Stop}, {screen::kRecButton, Picture::Record}};
    // A running left edge: the three transport keys land at 30, 160 and 290, and the loop leaves x
    // at 420 for the effects key. One more transport key would push that key to 550, so that it
    // ends at 640, right where the tempo panel begins.
    float x = 30;
    for (const auto& [name, picture] : transport)
    {
        Key(root, Name(name), x, 15, 120, 120, picture);
        x += 130;
    }
    // The effects panel's key, beside the transport.
    auto& fx = Key(root, Name(screen::kEffectsButton), x, 15, 90, 120);
    // The text covers the whole key, so it lets clicks through; otherwise it would take the
    // presses meant for the key beneath.
    Label(fx, Name(screen::kEffectsButtonText), "FX", 0, 0, 90, 120, 40, Theme::kText, true)
        .setInterceptsMouseClicks(false, false);
    // Tempo and step count: big numbers between their down and up keys.
    const struct
    {
        std::string_view down;
        std::string_view up;
        std::string_view text;
        const char* value;
        const char* caption;
        float x;
    } readouts[] = {{screen::kTempoDownButton, screen::kTempoUpButton, screen::kTempoText, "120", "BPM", 640},
                    {screen::kStepDownButton, screen::kStepUpButton, screen::kStepCountText, "16", "STEPS", 1130}};
    // The parts of a readout are children of root, not of its panel, so they use screen
    // coordinates offset by r.x. For the tempo at 640 the down key spans 650 to 750, the number
    // 755 to 985 and the up key 990 to 1090, inside a panel that ends at 1100.
    for (const auto& r : readouts)
    {
        Panel(root, Name(r.text) + "Panel", Theme::kBackground, r.x, 15, 460, 120, 22);
        Key(root, Name(r.down), r.x + 10, 25, 100, 100, Picture::Minus);
        Label(root, Name(r.text), r.value, r.x + 115, 12, 230, 96, 86, Theme::kText, true);
        // Only the tempo can be dragged. The dial reaches from 12 down to 132, over both the
        // number and its caption.
        if (r.text == screen::kTempoText)
            root.AddChild<DragDial>(Name(screen::kTempoDial), 6.0f).SetRect(r.x + 115, 12, 230, 120);
        Label(root, Name(r.text) + "Caption", r.caption, r.x + 115, 100, 230, 32, 26, Theme::kMutedText, true);
        Key(root, Name(r.up), r.x + 350, 25, 100, 100, Picture::Plus);
    }
    Key(root, Name(screen::kClearButton), 1620, 25, 130, 100, Picture::None, "CLEAR");
    Key(root, Name(screen::kOptionsButton), 1770, 25, 120, 100, Picture::Menu);
}

// The lights, the six rows of 3 × 64 keys and the row names; returns the scroll view.
ScrollView& BuildGrid(ScreenObject& root, std::array<ImageView*, 6>& stripes, TextView*& caption)
{
    Panel(root, "GridPanel", Theme::kSurface, 20, kGridY - 10, 1880, kRowsHeight + kScrollBar + 20, 28);
    caption = &Label(root, "GridGroupTv", kGroupNames[0], 30, kGridY, 220, kLightsH - 4, 30, Theme::kDrums, true,
                     juce::Justification::centredLeft);
    for (int row = 0; row < 6; ++row)
    {
        // Screen coordinate of the row's top; row 2 gives 160 + 40 + 208 = 408. The row's keys are
        // placed by the same sum without kGridY, because they live inside the scroll view.
        const float y = float(kGridY + kLightsH + row * kRowPitch);
        auto& plate = Panel(root, "RowNamePlate" + std::to_string(row + 1), Theme::kRaised, 30, y, 220, kStepH, 16);
        // The stripe is a child of the plate, which places and owns it; the array only lends its
        // address to the follower.
        stripes[row] = &Panel(plate, "RowStripe", Theme::kDrums, 0, 0, 10, kStepH, 5);
        Label(plate, Name(screen::kRowNames[static_cast<std::size_t>(row)]), "", 18, 0, 196, kStepH, 30, Theme::kText, true,
              juce::Justification::centredLeft);
    }

    auto& scroll = root.AddChild<ScrollView>(Name(screen::kGridScroll));
    scroll.SetRect(kGridX, kGridY, kPageWidth, kRowsHeight + kScrollBar);
    // The content starts one page wide, although the lights and rows below are laid out for all 64
    // steps at once.
    scroll.SetContentWidth(kPageWidth);

    auto& lights = scroll.AddChild<ScreenObject>("StepLights", Name(screen::kLightsTag));
    lights.SetRect(0, 0, StepsWidth(64), kLightsH);
    for (int step = 0; step < 64; ++step)
    {
        auto& light = lights.AddChild<ImageView>("Led" + std::to_string(step + 1));
        light.SetPicture(Picture::Led);
        // The same shade that Led_Off gives in InstallMainScreenLooks. The two are written out
        // separately, so change them together or a light shifts in tone the first time it goes
        // out.
        light.SetColour(Theme::kRaised.brighter(0.15f));
        light.SetBlocksInput(false);
        light.SetRect(float(StepX(step)), 4, kStepW, kLightsH - 10);
    }
    // Bar and beat numbers on the lights ("2" opens bar 2, "2.3" is its third beat), so a long
    // pattern reads like a score.
    for (int step = 0; step < 64; step += grid::kStepsPerBeat)
    {
        const bool barStart = step % grid::kStepsPerPage == 0;
        // With 16 steps to a page and 4 to a beat, step 24 is named BarMark7 and reads "2.3": 24 /
        // 16 + 1 = 2, and 24 % 16 / 4 + 1 = 3. On a bar's first step the beat part is left out and
        // the text is larger and bold.
        auto& mark = Label(lights, "BarMark" + std::to_string(step / grid::kStepsPerBeat + 1),
                           std::to_string(step / grid::kStepsPerPage + 1) +
                               (barStart ? "" : "." + std::to_string(step % grid::kStepsPerPage / grid::kStepsPerBeat + 1)),
                           float(StepX(step) + 8), 4, 76, kLightsH - 10, barStart ? 28 : 22,
                           barStart ? Theme::kText : Theme::kMutedText, barStart, juce::Justification::centredLeft);
        mark.setInterceptsMouseClicks(false, false);
    }

    for (int row = 0; row < 6; ++row)
    {
        auto& rowObject = scroll.AddChild<ScreenObject>(Name(screen::kRowObjects[static_cast<std::size_t>(row)]));
        // Relative to the scroll view, whose top is kGridY: row 2 sits at 40 + 208 = 248, which is
        // 408 on the screen and so level with its name plate.
        rowObject.SetRect(0, float(kLightsH + row * kRowPitch), StepsWidth(64), kStepH);
        // Drum, bass and sample keys of the row lie over each other; the controller shows one group.
        for (int group = 0; group < 3; ++group)
        {
            // Each layer stretches over the full row, so the same step has the same place in all
            // three. That makes 192 keys in a row and 1152 in the grid.
            auto& keys = rowObject.AddChild<ScreenObject>(std::string(kGroupNames[group]) + "Steps");
            keys.Stretch();
            const juce::Colour colour = MainScreenColours::OfGroup(group + 1);
            for (int step = 0; step < 64; ++step)
            {
                // Shown or hidden and placed before it joins the row, so neither asks the row to repaint.
                auto key = std::make_unique<StepButton>("Step" + std::to_string(step + 1), colour, step % 4 == 0);
                // The starting picture is the drum group at 16 steps, in agreement with the "16"
                // that BuildTopBar writes and the DRUMS caption.
                key->SetShown(group == 0 && step < 16);
                key->SetRect(float(StepX(step)), 0, kStepW, kStepH);
                keys.AdoptChild(std::move(key));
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
        const char* caption;
        bool clocked;
    } groups[] = {{"DRUMS", true}, {"BASS", true}, {"LEAD", false}, {"SAMPLES", true}};
    // A group is 4 * 101 + 3 * 12 = 440 wide and groups start 472 apart, at 30, 502, 974 and 1446,
    // so the last ends at 1886. The visualizer runs in BuildMainScreen follow the same numbers,
    // each starting 170 into its group (502 + 170 = 672), and must move along with the pads.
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
            // Pads are numbered straight through the groups, so the second sample pad is 3 * 4 + 1
            // = 13. The order of groups[] must therefore match both screen::kPads and the ranges
            // in OfPad.
            auto& pad = root.AddChild<PadButton>(Name(screen::kPads[static_cast<std::size_t>(g * 4 + set)]), number, colour);
            pad.SetRect(gx + float(set) * (kPadW + kPadGap), 892, kPadW, 168);
            // The face has to be the first image added, because ColourPadFace recolours image 0 of
            // the pad. Lead pads stop after it and get neither indicator nor clock.
            auto& face = pad.AddChild<ImageView>("PadFace");
            face.SetPicture(Picture::Pad);
            // Only the first drum pad starts bright. The dimmed shade repeats the formula in
            // ColourPadFace, so that a pad looks the same before and after its first Pad_Default.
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
            // The same share of the pad's width as the corner of the press flash in PadButton, so
            // the two shapes agree.
            clock.SetCornerRadius(kPadW * 0.14f);
            // A fill of 0 leaves the clock empty until something advances it.
            clock.SetFill(ImageView::Fill::Radial, 0.0f);
            clock.SetBlocksInput(false);
            clock.SetRect(kPadW * 0.04f, 168 * 0.04f, kPadW * 0.92f, 168 * 0.92f);
        }
    }
}

// Places where the panels of the effects, the sound pickers and the recordings open.
// The record panel (what was just recorded: play, crop, trim, export, share) and the list of every
// recording, each an overlay that slides in on its flag. Without recording services (the headless
// render) the overlays stay empty.
void BuildRecordingPanels(ScreenObject& root, RecordingServices* recording)
{
    auto& record = Overlay(root, Name(screen::kRecordPanel), 160, 150, 1600, 780);
    record.AddComponent<Animator>().Bind(Name(screen::kRecordPanelFlag), record, Animator::Motion::SlideUp, 0.25);
    auto& list = Overlay(root, Name(screen::kRecordPanelContent), 360, 150, 1200, 780);
    Label(list, "RecordingsTitle", "RECORDINGS", 40, 20, 900, 80, 48, Theme::kText, true,
          juce::Justification::centredLeft);
    Key(list, Name(screen::kCloseRecordingsButton), 1070, 20, 110, 100, Picture::Close);
    auto& items = list.AddChild<ScreenObject>("RecordingsItems");
    items.SetRect(30, 130, 1140, 630);
    list.AddComponent<Animator>().Bind(Name(screen::kRecordingsListFlag), list, Animator::Motion::SlideUp, 0.25);
    // Checked only after both overlays, the list's title and its close key exist, so code that
    // looks them up by name finds them even without recording services.
    if (recording == nullptr)
        return;
    BuildRecordPanel(record, recording->recorder, recording->library, recording->share);
    BuildRecordingsList(items, recording->recorder, recording->library, recording->share);
}

void BuildLaterPanels(ScreenObject& root, RecordingServices* recording)
{
    BuildEffectsPanel(root);

    const struct
    {
        std::string_view panel;
        std::string_view title;
        std::string_view prompt;
    } pickers[] = {{screen::kDrumPicker, screen::kDrumPickerTitle, screen::kDrumPickerPrompt},
                   {screen::kBassPicker, screen::kBassPickerTitle, screen::kBassPickerPrompt}};
    for (const auto& p : pickers)
    {
        // Both pickers share the record panel's rectangle and would cover one another, so they
        // start hidden.
        auto& picker = Overlay(root, Name(p.panel), 160, 150, 1600, 780);
        Label(picker, Name(p.title), "Audio Row 1", 40, 20, 900, 70, 48, Theme::kText, true, juce::Justification::centredLeft);
        Label(picker, Name(p.prompt), "", 40, 90, 1500, 50, 30, Theme::kMutedText, false, juce::Justification::centredLeft);
        picker.SetShown(false);
    }

    BuildRecordingPanels(root, recording);
    root.AddChild<ScreenObject>(Name(screen::kSceneAudio));
}

// Where the screen tells the user something for a few seconds (a link that would not open).
void BuildNotice(ScreenObject& root)
{
    // The notice lies across the pads, which reach down to 1060, so it must not take the clicks
    // meant for them.
    auto& notice = Label(root, Name(screen::kNotice), "", 460, 1000, 1000, 60, 34, Theme::kText, true);
    notice.setInterceptsMouseClicks(false, false);
    notice.SetShown(false);
}

void BuildOptionsPanel(ScreenObject& root)
{
    auto& panel = Overlay(root, Name(screen::kOptionsPanel), 1460, 15, 440, 856);
    Label(panel, "OptionsTitle", "OPTIONS", 30, 20, 300, 70, 40, Theme::kText, true, juce::Justification::centredLeft);
    Key(panel, Name(screen::kCloseOptionsButton), 320, 20, 100, 100, Picture::Close);
    const std::pair<std::string_view, const char*> keys[] = {{screen::kRecordingsButton, "Recordings"},
                                                             {screen::kRemindersButton, "Reminders: on"},
                                                             {screen::kTutorialButton, "Tutorial"},
                                                             {screen::kRateButton, "Rate Wubforge"},
                                                             {screen::kPromoAButton, "More apps 1"},
                                                             {screen::kPromoBButton, "More apps 2"},
                                                             {screen::kExitButton, "Exit"}};
    // Seven keys 102 apart start at 140; the last starts at 752 and ends at 848, just inside the
    // panel's 856. An eighth would need a taller panel or a smaller pitch.
    float y = 140;
    for (const auto& [name, label] : keys)
    {
        Key(panel, Name(name), 30, y, 380, 96, Picture::None, label);
        y += 102;
    }
    auto& animator = panel.AddComponent<Animator>();
    animator.Bind(Name(screen::kOptionsFlag), panel, Animator::Motion::SlideLeft, 0.22);
}
} // namespace

std::unique_ptr<ScreenObject> BuildMainScreen(const MainScreenContext& context)
{
    // A jassert stops only a debug build, so the caller has to make sure that a mixer is given.
    jassert(context.mixer != nullptr);
    AudioMixer& mixer = *context.mixer;
    auto root = std::make_unique<ScreenObject>("MainScreen");
    Panel(*root, "Background", Theme::kBackground, 0, 0, 1920, 1080).Stretch();

    // Sound first: the controller and the layout refer to the voices.
    auto& voiceHolder = root->AddChild<ScreenObject>(Name(screen::kVoices));
    const std::array<Sequencer*, 18> voices = BuildRowVoices(voiceHolder, mixer, context.firstSounds);
    const std::array<Lead_Play*, 4> leadPlayers = BuildLeadPlayers(*root, mixer, context.leadSounds);

    BuildTopBar(*root);
    // Both are filled by BuildGrid and used again when GridGroupFollower is attached; the objects
    // themselves belong to root.
    std::array<ImageView*, 6> stripes{};
    TextView* caption = nullptr;
    ScrollView& scroll = BuildGrid(*root, stripes, caption);
    BuildPads(*root);
    BuildLaterPanels(*root, context.recording);
    // Must come before AddReminders, which is given the name of a key that this panel creates.
    BuildOptionsPanel(*root);
    // Reminders for a user who stays away; only the real app on a desktop puts up the login entry.
    AddReminders(*root, context.store, context.device == &SystemDeviceServices(), screen::kRemindersButton);
    BuildNotice(*root);
    BuildMixer(*root);

    auto& controller = root->AddChild<ScreenObject>(Name(screen::kControllerObject), Name(screen::kControllerTag));
    // Filled in completely before AddComponent, which hands it to the engine's constructor. Rate
    // and channel count are the mixer's own, so the controller works in the format of the mix.
    GrooveboxEngine::Services services;
    services.store = context.store;
    services.device = context.device;
    services.recording = context.recording;
    services.sampleRate = mixer.SampleRate();
    services.channels = mixer.Channels();
    // The controller starts with the first frame, not here, which leaves room to give it voices,
    // looks and bindings in the lines that follow.
    auto& engine = controller.AddComponent<GrooveboxEngine>(services);
    for (int row = 0; row < 6; ++row)
    {
        // The flat voice array holds drums, bass and samples in blocks of six: row 2 takes voices
        // 2, 8 and 14. FindMainScreenParts hands them out in the same order.
        engine.BEAT_sequencer[row] = voices[row];
        engine.BASS_sequencer[row] = voices[6 + row];
        engine.SAMPLE_sequencer[row] = voices[12 + row];
    }
    for (std::size_t pad = 0; pad < leadPlayers.size(); ++pad)
        engine.LEAD_sequencer[pad] = leadPlayers[pad];
    InstallMainScreenLooks(engine);
    auto& driver = controller.AddComponent<SequencerDriver>();
    SetUpMasterTransport(driver, voices);
    engine.BuildSoundPickers(*root, mixer);
    BindMainScreen(*root, engine, driver);
    AddTutorial(engine, context.store);
    if (context.recording != nullptr)
        BindRecording(*root, engine, *context.recording);
    scroll.AddComponent<GridPager>(engine, driver, scroll);
    caption->AddComponent<GridGroupFollower>(engine, *caption, stripes);
    BuildSavedBeats(*root, engine, context.store);
    // Meters where the pad panel's caption row is free, right of each group's name: the spectrum's
    // bass half on the left, its treble half on the right, the level meter's bands between them.
    if (context.visualizers)
        AddVisualizers(*root, mixer,
                   {.holderName = screen::kVisualizers, .rhythmBarsName = screen::kRhythmBars,
                    .soundBarTag = screen::kSoundBarTag, .meterName = screen::kVisualizerFreq,
                    .drawnAbove = "PadPanel",
                    .spectrumRuns = {{200, 854, 270, 34, 16}, {1616, 854, 270, 34, 16}},
                    .meterRuns = {{672, 854, 270, 34, 8}, {1144, 854, 270, 34, 8}}},
                   context.recording != nullptr ? &context.recording->recorder.audioLevels : nullptr);

    if (context.launch != nullptr)
    {
        // Added after the other panels so that it lies over them, and it blocks input so that no
        // control can be pressed before the screen shows.
        auto& cover = Panel(*root, "Cover", Theme::kBackground, 0, 0, 1920, 1080);
        cover.Stretch();
        cover.SetBlocksInput(true);
        auto& group = cover.AddComponent<CanvasGroup>();
        // The fade sits on root and works on the cover through its CanvasGroup, so the group must
        // exist first.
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
    // The controller is found by tag. Without one the result stays entirely null, voices included,
    // even if a voice holder is present.
    ScreenObject* controller = root.FindByTag(screen::kControllerTag);
    if (controller == nullptr)
        return parts;
    parts.engine = controller->GetComponent<GrooveboxEngine>();
    parts.driver = controller->GetComponent<SequencerDriver>();
    if (ScreenObject* holder = root.FindByName(screen::kVoices))
    {
        const auto found = holder->FindComponents<Sequencer>();
        // Voices are taken in the order found, so their numbering rests on the order in which they
        // were built. The double bound leaves missing entries null and ignores extra ones.
        for (std::size_t i = 0; i < found.size() && i < parts.voices.size(); ++i)
            parts.voices[i] = found[i];
    }
    return parts;
}
} // namespace wf
