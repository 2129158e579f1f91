// GrooveboxEngine: the one controller of the main screen. It owns the musical state (pattern sets,
// step counts, tempo, transport flags, activity counts, effect slots), finds its screen objects when
// the screen starts and pushes patterns, counts, tempo and sounds into the voices.
//
// It is a component on the controller's own screen object (tag "CONTROLLER"); the master transport
// SequencerDriver sits on the same object. Every operation runs on the frame loop (message thread);
// the voices it drives play on the audio thread and see what it writes from their next step or block.
// Member functions are defined in the folder of the subsystem they belong to:
//   core/pattern_store.cpp   sets, step counts, clearing
//   core/transport.cpp       play, stop, tempo, step lights, step clocks, back key
//   core/step_grid.cpp       step buttons, pads, activity indicators, row names
//   core/startup.cpp         creation, screen start, options panel, app-shell actions
//   library/sound_catalogs.cpp  catalogs, row sounds by name, effects-panel row names
//   fx/effect_settings.cpp   effect slot defaults
// What the screen layout gives it: the voices (BEAT_sequencer ...), the looks (Led_On, Pad_Active, ...),
// the named objects it finds at start (each pad holds its face, activity indicator and step clock as
// its 1st, 2nd and 3rd images; the options panel or one of its parents carries the Animator whose
// flag "opt" moves it), and the back key through BackKeyDown.
// Operations that belong to panels not built yet (effects panel, pickers, recordings, tutorial) are
// hooks that do nothing until those panels exist (core/panel_hooks.cpp).
#pragma once

#include "core/screen_image.h"
#include "library/sound_catalog.h"
#include "platform/frame/behaviour.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace wf
{
class Animator;
class AudioClip;
class AudioMixer;
class ButtonView;
class DeviceServices;
class ImageView;
class KeyStore;
class Lead_Play;
class ScreenObject;
class Sequencer;
class SequencerDriver;
class SliderView;
class TextView;

class GrooveboxEngine : public Behaviour
{
    // Storage of the step buttons behind the eighteen named rows below: [group][row][step].
    std::array<std::array<std::array<ButtonView*, 64>, 6>, 3> _stepButtons{};

public:
    // What the controller needs from the app; each may be null (then nothing is read, opened, quit or
    // loaded by name).
    struct Services
    {
        KeyStore* store = nullptr;
        DeviceServices* device = nullptr;
        // The final mix: row sounds loaded by name are converted to its rate and channels.
        const AudioMixer* output = nullptr;
        // The format to convert to when no final mix is given (0: 48 kHz stereo).
        double sampleRate = 0.0;
        int channels = 0;
    };

    // Group numbers of the grid handler: 1 drums, 2 bass, 3 leads, 4 samples.
    static constexpr int kGroupDrums = 1;
    static constexpr int kGroupBass = 2;
    static constexpr int kGroupLeads = 3;
    static constexpr int kGroupSamples = 4;
    static constexpr int kSets = 4;
    static constexpr int kRows = 6;
    static constexpr int kSteps = 64;
    static constexpr int kPads = 16;

    GrooveboxEngine();
    explicit GrooveboxEngine(Services services);
    ~GrooveboxEngine() override;

    using StepArray = std::array<std::array<std::array<bool, kSteps>, kRows>, kSets>;
    using ButtonRow = std::array<ButtonView*, kSteps>;

    // ---- Pattern store and sets -------------------------------------------------------------------
    // [set][row][step]; all 64 steps are kept whatever the step count.
    StepArray DRUM_SEQUENCE_STEPS{};
    StepArray BASS_SEQUENCE_STEPS{};
    StepArray SAMPLE_SEQUENCE_STEPS{};
    StepArray LEAD_SEQUENCE_STEPS{};
    // The voices of each group in row order (set by the screen layout before the screen starts).
    std::array<Sequencer*, kRows> BEAT_sequencer{};
    std::array<Sequencer*, kRows> BASS_sequencer{};
    std::array<Sequencer*, kRows> SAMPLE_sequencer{};
    std::array<Lead_Play*, kRows> LEAD_sequencer{};
    // Pad index pressed last: drum sets 0-3, bass 4-7, lead 8-11, sample 12-15.
    int CURRENT_SET = 0;
    int CURRENT_DRUM_SET = 0;
    int CURRENT_BASS_SET = 0;
    int CURRENT_LEAD_SET = 0;
    int CURRENT_SAMPLE_SET = 0;
    // Group the grid edits: 1 drums, 2 bass, 3 samples.
    int ACTiVE_SET = 1;
    int CURRENT_STEP_QUANTiTY = 16;
    int LAST_STEP_QTY = 16;
    std::array<int, kPads> SET_STEP_QUANTiTY;

    // Selects set CRNT_SET (0-3) of a group: loads it into the voices, shows its grid and pads.
    void SET_DRUM_SEQUENCE_VARiABLES(int CRNT_SET);
    void SET_BASS_SEQUENCE_VARiABLES(int CRNT_SET);
    void SET_SAMPLE_SEQUENCE_VARiABLES(int CRNT_SET);
    // Makes lead set CRNT_SET current; hides the grids; no voice changes.
    void SET_LEAD_SEQUENCE_VARiABLES(int CRNT_SET);
    // Gives the group of CURRENT_SET the step count Value (and its TiME_FACTOR).
    void SetSequencerValuesV2(int Value);
    // Shows STEP_Qty step columns and reloads the current group.
    void SET_STEPS(int STEP_Qty);
    // Sets the step count: voices, columns, the "SeqTv" text, lights off.
    void STEP_CONTROL_BUTTON_FUNCTiON(int CRNT_STP_VALUE);
    // Applies the step count stored for CURRENT_SET (after every set selection from a pad).
    void STEP_CONTROL_FOR_SETS();
    // Step count up / down by 2 within 2..64.
    void STEP_CONTROL_BUTTON_FUNCTiON_UP();
    void STEP_CONTROL_BUTTON_FUNCTiON_DOWN();
    // Clears the shown steps of the set of CURRENT_SET; hidden steps keep their values.
    void CLEAR_SEQUENCE_STEPS();
    void Clear_Drum_Steps();
    void Clear_Bass_Steps();
    void Clear_Sample_Steps();
    void Clear_Lead_Steps();
    // The TiME_FACTOR of a step count: whole part of N × 60 × 0.0625 in single precision.
    static float TimeFactorFor(int stepCount);

    // ---- Transport, tempo and step display --------------------------------------------------------
    SequencerDriver* sequencerDriver = nullptr;
    bool PLAY = true;
    bool STOPPED = false;
    bool ESCAPE_PRESSED = false;
    int CURRENT_TEMPO = 120;
    int TEMPO_iNTERVAL = 10;
    int TEMPO_MAX = 240;
    int TEMPO_MiN = 10;
    int PREViOUS_STEP = 0;
    int CURRENT_STEP_iNT = 0;
    int PREViOUS_STEP_iNT = 0;
    // The step lights; entry 64 is never set.
    std::array<ImageView*, kSteps + 1> STEP_CONTROL_iMAGES{};
    // Step clock per pad index; the lead pads have none.
    std::array<ImageView*, kPads> Seq_Clock{};
    ButtonView* PlayButton = nullptr;
    ButtonView* StopButton = nullptr;
    ButtonView* RecButton = nullptr;
    TextView* TempoTv = nullptr;
    TextView* SeqTv = nullptr;
    // Looks from the screen layout.
    ScreenImage Led_On{"Led_On", {}};
    ScreenImage Led_Off{"Led_Off", {}};
    ScreenImage LBtn_ON{"LBtn_ON", {}};
    ScreenImage LBtn_OFF{"LBtn_OFF", {}};

    // Play control pressed (after the master transport's Play): flips PLAY and its image.
    void PLAY_BUTTON_FUNCTiON();
    void Play_Stop_Helper();
    // Stop control pressed (before the master transport's Stop), and the transport's stop report.
    void STOP_BUTTON_FUNCTiON();
    void Stop_Play_Helper();
    // Tempo up / down by TEMPO_iNTERVAL within TEMPO_MiN..TEMPO_MAX.
    void RAiSE_TEMPO();
    void DECREASE_TEMPO();
    // Sets the tempo as a restored session does (snapped into range and onto the interval).
    void SET_TEMPO(int tempo);
    // Step position of the first voice of CURRENT_SET's group (kick voice for leads); 0 when none.
    int GET_CURRENT_STEP();
    // Length of that voice's pattern (64).
    int GET_CURRENT_LAST_STEP();
    void Lit_LED_V2(int Crnt_Step_);
    // Lights 0 .. CURRENT_STEP_QUANTiTY − 1 off / all 64 off.
    void Leds_OFF();
    void Leds_OFF_ABSOLUTE();
    // Fills the step clocks of the three groups' current pads.
    void SEQUENCE_TiMER_FUNCTiON();
    // The back key: stop, or play again, then STOP_BUTTON_FUNCTiON.
    void ESCAPE_FUNCTiON();
    // The back key went down (the surface's onBack); handled after this frame's per-frame work.
    void BackKeyDown();

    // ---- Step grid and pads -----------------------------------------------------------------------
    ButtonRow& Kick_Buttons;
    ButtonRow& Snare_Buttons;
    ButtonRow& HiHat_Buttons;
    ButtonRow& Tom_Buttons;
    ButtonRow& Cymbal_Buttons;
    ButtonRow& Timpani_Buttons;
    ButtonRow& BASS_1_Buttons;
    ButtonRow& BASS_2_Buttons;
    ButtonRow& BASS_3_Buttons;
    ButtonRow& BASS_4_Buttons;
    ButtonRow& BASS_5_Buttons;
    ButtonRow& BASS_6_Buttons;
    ButtonRow& SAMPLE_1_Buttons;
    ButtonRow& SAMPLE_2_Buttons;
    ButtonRow& SAMPLE_3_Buttons;
    ButtonRow& SAMPLE_4_Buttons;
    ButtonRow& SAMPLE_5_Buttons;
    ButtonRow& SAMPLE_6_Buttons;
    // The six row objects "FiRST_SequencerObject" .. "SiXTH_SequencerObject".
    std::array<ScreenObject*, kRows> SequencerObjects{};
    // Pads by pad index, found by name ("DRUM_PAD_1" .. "SAMPLE_PAD_4") at start.
    std::array<ButtonView*, kPads> PADS{};
    std::array<ImageView*, kPads> Seq_Active_indicator{};
    std::array<int, kPads> Seq_Active_indicator_int{};
    Rgba Seq_Time_indicator_Color{0.59f, 1.0f, 0.984f, 1.0f};
    Rgba Seq_Clock_Color_invisible{0.59f, 1.0f, 0.984f, 0.0f};
    // Row name texts "Seq_Name1_TV" .. "Seq_Name6_TV".
    std::array<TextView*, kRows> Seq_Name_TV{};
    ScreenImage Pad_Active{"Pad_Active", {}};
    ScreenImage Pad_Default{"Pad_Default", {}};
    // Step button looks per playing group (0 drums, 1 bass, 2 samples): centre filled / border only.
    std::array<ScreenImage, 3> Step_On{ScreenImage{"Step_On", {}}, ScreenImage{"Step_On", {}},
                                       ScreenImage{"Step_On", {}}};
    std::array<ScreenImage, 3> Step_Off{ScreenImage{"Step_Off", {}}, ScreenImage{"Step_Off", {}},
                                        ScreenImage{"Step_Off", {}}};

    // Binds the button's press to ButtonFunction(group, row, step, button).
    void SET_BUTTON_DOWN(int Related_Group, int Related_Sequence, int Related_Step, ButtonView* CRNT_BTN);
    // Toggles one step of the group's current set (group 1 drums, 2 bass, 3 leads, 4 samples).
    void ButtonFunction(int WhichGroup, int WhichSequence, int WhichStep, ButtonView* button);
    // Refreshes the indicators of the three playing groups' current pads / of pads 0-7 and 12-15.
    void CHECK_PAD_SEQ_ACTiViTY();
    void CHECK_ALL_PAD_SEQ_ACTiViTY();
    // Shows one group's first CURRENT_STEP_QUANTiTY buttons and hides the other groups.
    void Enable_BEAT_sequencer_BUTTONS();
    void Enable_BASS_sequencer_BUTTONS();
    void Enable_SAMPLE_sequencer_BUTTONS();
    void Enable_LEAD_sequencer_BUTTONS();
    // Hides all 64 buttons of the group's six rows (leads: nothing).
    void Disable_BEAT_sequencer_BUTTONS();
    void Disable_BASS_sequencer_BUTTONS();
    void Disable_SAMPLE_sequencer_BUTTONS();
    void Disable_LEAD_sequencer_BUTTONS();
    // The group's four pads show Pad_Default.
    void DRUM_PAD_LiT_OFF();
    void BASS_PAD_LiT_OFF();
    void SAMPLE_PAD_LiT_OFF();
    // The group's four step clocks empty.
    void OTHER_DRUM_PAD_TiMER_OFF();
    void OTHER_BASS_PAD_TiMER_OFF();
    void OTHER_SAMPLE_PAD_TiMER_OFF();
    // Row name texts show the clip names of the group of CURRENT_SET (leads: unchanged).
    void SET_SEQUENCER_NAMES();
    // The pad buttons of the controller's grid and the voices of a playing group (1 drums, 2 bass,
    // 3 samples, as ACTiVE_SET); helpers for the layout and tests.
    ButtonRow& StepButtons(int playingGroup, int row);
    std::array<Sequencer*, kRows>& VoicesOf(int playingGroup);
    StepArray& StepsOf(int playingGroup);

    // ---- Engine start-up and app shell ------------------------------------------------------------
    int option_panel_helper = 1;
    int RECORD_COUNT = 4;
    ScreenObject* FX = nullptr;
    ScreenObject* OPTiONS_PANEL = nullptr;
    ScreenObject* RecordObject = nullptr;
    ScreenObject* RecordObject2 = nullptr;
    ScreenObject* basicAudio = nullptr;
    ScreenObject* BEAT_ViNYL_RECORDS = nullptr;
    ScreenObject* BASS_ViNYL_RECORDS = nullptr;
    TextView* RecordVinly_Tv = nullptr;
    TextView* RecordVinly_Exp_Tv = nullptr;
    TextView* BassRecordVinly_Tv = nullptr;
    TextView* BassRecordVinly_Exp_Tv = nullptr;
    std::array<ScreenObject*, 4> LEAD_Audio{};
    // Store pages and review page (build settings; tests may replace them).
    std::string PromoAppAUrl;
    std::string PromoAppBUrl;
    std::string ReviewUrl;

    // Quits the application.
    void Exit();
    // Shows the store's review prompt.
    void AAARateMyApp();
    // Opens the options panel on odd calls, closes it on even ones (animator flag "opt").
    void OPTiON_PANEL_ONOFF();
    // Opens a sibling app's store page.
    void OpenPromoAppA();
    void OpenPromoAppB();
    // True once the screen start has run.
    bool Started() const { return _started; }

    // ---- Per-row effect settings (slots 0-23: row + group base 0, 6, 12, 18) ----------------------
    std::array<float, 25> PiTCH_VALUES{};
    std::array<float, 16> STEREO_PAN_VALUES{};
    std::array<bool, 25> HiGHPASS_ON_VALUES{};
    std::array<int, 25> HiGHPASS_CUTOFF_VALUES{};
    std::array<float, 25> HiGHPASS_RES_VALUES{};
    std::array<bool, 25> LOWPASS_ON_VALUES{};
    std::array<int, 25> LOWPASS_CUTOFF_VALUES{};
    std::array<float, 25> LOWPASS_RES_VALUES{};
    std::array<bool, 25> DiSTORTiON_ON_VALUES{};
    std::array<float, 25> DiSTORTiON_LEVEL_VALUES{};
    std::array<bool, 25> REVERB_ON_VALUES{};
    std::array<int, 25> REVERB_LEVEL_VALUES{};
    std::array<bool, 25> ECHO_ON_VALUES{};
    std::array<int, 25> ECHO_DELAY_VALUES{};
    std::array<float, 25> ECHO_DECAY_RATiO_VALUES{};
    std::array<float, 25> ECHO_WETMiX_VALUES{};
    std::array<float, 25> ECHO_DRYMiX_VALUES{};
    std::array<bool, 25> CHORUS_ON_VALUES{};
    std::array<float, 25> CHORUS_DELAY_VALUES{};
    std::array<float, 25> CHORUS_RATE_VALUES{};
    std::array<float, 25> CHORUS_DEPTH_VALUES{};
    int CURRENT_AUDiO_ROW = 0;
    SliderView* StereoPanSlider = nullptr;
    // Writes the effect defaults into slots 0-23; pushes nothing.
    void iNSTALL_initial_Values();

    // ---- Effects panel, pickers, recordings, tutorial (hooks until those panels exist) ------------
    std::array<ButtonView*, 7> FX_ADDON_BUTTONS{};
    TextView* FX_Tv = nullptr;
    std::array<int, kRows> AUDiO_CLiP_CHANGE_BEAT{};
    std::array<int, kRows> AUDiO_CLiP_CHANGE_BASS{};
    std::array<int, kRows> AUDiO_CLiP_CHANGE_SAMPLE{};
    void FX_NAME_FUNCTiON();
    void SET_FX_ROW_DEFAULT();
    void LEAD_FX_CLOSE();
    void SET_STEREO_PAN_VAL();
    void installSequencerSoundFilters();
    void install_FX_ADD_ON();
    void GET_AUDiO_FiLES();
    void install_Loading_Panel();
    void ASK_FOR_TUTORiAL();

    // ---- Sound catalogs ---------------------------------------------------------------------------
    BeatAudioClipList BeataudioClipList;
    AudioClipList audioClipList;
    // The effects panel's row buttons 1-6 take the texts of the six row names.
    void SET_SAMPLE_NAME();
    // Folder of a playing group (1 drums "Drum/", 2 bass and 3 samples "Bass/"); empty for others.
    static std::string_view FolderOfGroup(int playingGroup);
    // Loads the clip at folder + name (converted to the output format); null when no such sound.
    std::shared_ptr<const AudioClip> LoadCatalogSound(std::string_view folder, std::string_view name) const;
    // Gives row `row` of a playing group the sound `name` from its group's folder; an unknown name
    // leaves the row silent. Returns true when a clip was found.
    bool SetRowSound(int playingGroup, int row, std::string_view name);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void InitialiseFields();
    void FindScreenObjects();
    void BindStepGrid();
    void FindLightsAndPads();
    Animator* OptionsAnimator();
    // Playing groups are numbered as ACTiVE_SET: 1 drums, 2 bass, 3 samples (0: none, a lead pad).
    static int PadBaseOf(int playingGroup);
    static int PlayingGroupOfPad(int pad);
    void SelectPlayingSet(int playingGroup, int set);
    void LoadSetIntoVoices(int playingGroup, int set);
    void ShowGroupButtons(int playingGroup, int count);
    void HideGroupButtons(int playingGroup);
    void PadsOff(int firstPad);
    void ClocksOff(int firstPad);
    void ClearSteps(int playingGroup, int set);
    int OnStepsOfSet(int playingGroup, int set);
    void RefreshIndicator(int pad);
    void ShowStepButton(int playingGroup, ButtonView* button, bool on);
    void ShowLight(int index, const ScreenImage& look);
    void ApplyTempo();
    Sequencer* FirstVoiceOf(int pad);

    Services _services;
    bool _backKeyDown = false;
    bool _started = false;
};
} // namespace wf
