// GrooveboxEngine: the one controller of the main screen, a thin facade that keeps the design's
// operation and field names over the types that hold the state and the rules:
//   PatternModel (model/)    sets, rows, steps, current sets, step counts, activity counts
//   TransportModel (model/)  play, stop and back-key flags, tempo and its button rule
//   EffectSlots (fx/)        per-row effect settings, read through the one parameter table
//   MainScreenWidgets, MainScreenLooks (core/)  what it drives on screen, handed over by the layout
// The design's fields (DRUM_SEQUENCE_STEPS, CURRENT_SET, PiTCH_VALUES, ...) are references into those
// types, so there is one copy of each value. The models count what changes (Changes()); views drain
// those counts once per frame instead of polling fields.
//
// It is a component on the controller's own screen object (screen::kControllerTag); the master transport
// SequencerDriver sits on the same object. Every operation runs on the frame loop (message thread);
// the voices it drives play on the audio thread and see what it writes from their next step or block.
// Operations by file:
//   core/pattern_store.cpp   sets, step counts, clearing
//   core/transport.cpp       play, stop, tempo, step lights, step clocks, back key
//   core/step_grid.cpp       step buttons, pads, activity indicators, row names
//   core/startup.cpp         creation, screen start, options panel, app-shell actions
//   core/row_sounds.cpp      row sounds by catalog name, effects-panel row names
//   core/effect_settings.cpp per-row effect settings: setters, switches, the slot map to the voices
//   core/effects_panel.cpp   the effects panel: row buttons, sliders and readouts, ON buttons, title
//   core/panel_hooks.cpp     calls into panels not built yet (they do nothing until those exist)
#pragma once

#include "core/main_screen_widgets.h"
#include "fx/effect_parameters.h"
#include "fx/effect_slots.h"
#include "library/pattern_randomizer.h"
#include "library/sound_catalog.h"
#include "model/pattern_model.h"
#include "model/transport_model.h"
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
class DeviceServices;
class Lead_Play;
class BasicAudio;
class PreferenceStore;
struct RecordingServices;
class RecordingsList;
class Sequencer;
class SequencerDriver;
class VoiceEffects;
struct Session;

class GrooveboxEngine : public Behaviour, public MainScreenWidgets, public MainScreenLooks
{
    // Declared first: the design's fields below refer into them.
    ModelChanges _changes;
    PatternModel _patterns{_changes};
    TransportModel _transport{_changes};
    EffectSlots _effects;

public:
    // What the controller needs from the app; each may be null (then nothing is read, opened, quit or
    // loaded by name).
    struct Services
    {
        PreferenceStore* store = nullptr;
        DeviceServices* device = nullptr;
        // The recorder, the recordings and the share (null: the record button says recording is not
        // available).
        RecordingServices* recording = nullptr;
        // The final mix: row sounds loaded by name are converted to its rate and channels.
        const AudioMixer* output = nullptr;
        // The format to convert to when no final mix is given (0: 48 kHz stereo).
        double sampleRate = 0.0;
        int channels = 0;
    };

    // Group numbers of the grid handler: 1 drums, 2 bass, 3 leads, 4 samples.
    static constexpr int kGroupDrums = GridNumberOf(Group::Drums);
    static constexpr int kGroupBass = GridNumberOf(Group::Bass);
    static constexpr int kGroupLeads = GridNumberOf(Group::Leads);
    static constexpr int kGroupSamples = GridNumberOf(Group::Samples);
    static constexpr int kSets = wf::kSets;
    static constexpr int kRows = wf::kRows;
    static constexpr int kSteps = wf::kSteps;
    static constexpr int kPads = wf::kPads;

    GrooveboxEngine();
    explicit GrooveboxEngine(Services services);
    ~GrooveboxEngine() override;

    using StepArray = wf::StepArray;
    using ButtonRow = std::array<ButtonView*, kSteps>;

    // The models behind the fields, and what changed in them.
    PatternModel& Patterns() { return _patterns; }
    TransportModel& Transport() { return _transport; }
    EffectSlots& Effects() { return _effects; }
    const ModelChanges& Changes() const { return _changes; }
    // Takes the widgets from the layout; those left null are found by name when the screen starts.
    void UseWidgets(const MainScreenWidgets& widgets) { static_cast<MainScreenWidgets&>(*this) = widgets; }

    // ---- Pattern store and sets -------------------------------------------------------------------
    // [set][row][step]; all 64 steps are kept whatever the step count.
    StepArray& DRUM_SEQUENCE_STEPS = _patterns.Steps(Group::Drums);
    StepArray& BASS_SEQUENCE_STEPS = _patterns.Steps(Group::Bass);
    StepArray& SAMPLE_SEQUENCE_STEPS = _patterns.Steps(Group::Samples);
    StepArray& LEAD_SEQUENCE_STEPS = _patterns.Steps(Group::Leads);
    // The voices of each group in row order (set by the screen layout before the screen starts).
    std::array<Sequencer*, kRows> BEAT_sequencer{};
    std::array<Sequencer*, kRows> BASS_sequencer{};
    std::array<Sequencer*, kRows> SAMPLE_sequencer{};
    std::array<Lead_Play*, kRows> LEAD_sequencer{};
    // Pad index pressed last: drum sets 0-3, bass 4-7, lead 8-11, sample 12-15.
    int& CURRENT_SET = _patterns.currentPad;
    int& CURRENT_DRUM_SET = _patterns.CurrentSet(Group::Drums);
    int& CURRENT_BASS_SET = _patterns.CurrentSet(Group::Bass);
    int& CURRENT_LEAD_SET = _patterns.CurrentSet(Group::Leads);
    int& CURRENT_SAMPLE_SET = _patterns.CurrentSet(Group::Samples);
    // Group the grid edits: 1 drums, 2 bass, 3 samples.
    int& ACTiVE_SET = _patterns.gridGroupNumber;
    int& CURRENT_STEP_QUANTiTY = _patterns.shownSteps;
    int& LAST_STEP_QTY = _patterns.lastStepCount;
    std::array<int, kPads>& SET_STEP_QUANTiTY = _patterns.padStepCounts;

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
    // Sets the step count: voices, columns, the step-count text, lights off.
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
    static float TimeFactorFor(int stepCount) { return PatternModel::TimeFactorFor(stepCount); }

    // ---- Transport, tempo and step display --------------------------------------------------------
    SequencerDriver* sequencerDriver = nullptr;
    bool& PLAY = _transport.play;
    bool& STOPPED = _transport.stopped;
    bool& ESCAPE_PRESSED = _transport.escapePressed;
    int& CURRENT_TEMPO = _transport.tempo;
    int& TEMPO_iNTERVAL = _transport.interval;
    int& TEMPO_MAX = _transport.maxTempo;
    int& TEMPO_MiN = _transport.minTempo;
    int PREViOUS_STEP = 0;
    int CURRENT_STEP_iNT = 0;
    int PREViOUS_STEP_iNT = 0;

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
    // Any whole tempo in TEMPO_MiN..TEMPO_MAX, as the musician dials it on the readout.
    void SetTempoTo(int tempo);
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
    ButtonRow& Kick_Buttons = stepButtons[0][0];
    ButtonRow& Snare_Buttons = stepButtons[0][1];
    ButtonRow& HiHat_Buttons = stepButtons[0][2];
    ButtonRow& Tom_Buttons = stepButtons[0][3];
    ButtonRow& Cymbal_Buttons = stepButtons[0][4];
    ButtonRow& Timpani_Buttons = stepButtons[0][5];
    ButtonRow& BASS_1_Buttons = stepButtons[1][0];
    ButtonRow& BASS_2_Buttons = stepButtons[1][1];
    ButtonRow& BASS_3_Buttons = stepButtons[1][2];
    ButtonRow& BASS_4_Buttons = stepButtons[1][3];
    ButtonRow& BASS_5_Buttons = stepButtons[1][4];
    ButtonRow& BASS_6_Buttons = stepButtons[1][5];
    ButtonRow& SAMPLE_1_Buttons = stepButtons[2][0];
    ButtonRow& SAMPLE_2_Buttons = stepButtons[2][1];
    ButtonRow& SAMPLE_3_Buttons = stepButtons[2][2];
    ButtonRow& SAMPLE_4_Buttons = stepButtons[2][3];
    ButtonRow& SAMPLE_5_Buttons = stepButtons[2][4];
    ButtonRow& SAMPLE_6_Buttons = stepButtons[2][5];
    std::array<int, kPads>& Seq_Active_indicator_int = _patterns.activity;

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
    // The step buttons, voices and patterns of a playing group; helpers for the layout and tests.
    ButtonRow& StepButtons(Group group, int row);
    std::array<Sequencer*, kRows>& VoicesOf(Group group);
    StepArray& StepsOf(Group group) { return _patterns.Steps(group); }

    // ---- Engine start-up and app shell ------------------------------------------------------------
    int option_panel_helper = 1;
    int RECORD_COUNT = 4;
    // Store pages and review page (build settings; tests may replace them).
    std::string PromoAppAUrl;
    std::string PromoAppBUrl;
    std::string ReviewUrl;

    // Quits the application.
    void Exit();
    // Shows the store's review prompt.
    void AAARateMyApp();
    // Opens the options panel on odd calls, closes it on even ones (the options flag of the screen contract).
    void OPTiON_PANEL_ONOFF();
    // Opens a sibling app's store page; when no browser starts, the screen says so.
    void OpenPromoAppA();
    void OpenPromoAppB();
    // Closes the options panel when it is open; true when it closed one (Escape closes panels
    // before it acts as the back key).
    bool CloseOpenPanel();
    // Shows a short message on the screen for a few seconds (the notice text of the screen contract).
    void ShowNotice(const std::string& text);
    // True once the screen start has run.
    bool Started() const { return _started; }

    // ---- Per-row effect settings (slots 0-23: row + group base 0, 6, 12, 18) ----------------------
    std::array<float, EffectSlots::kSize>& PiTCH_VALUES = _effects.PiTCH_VALUES;
    std::array<float, 16>& STEREO_PAN_VALUES = _effects.STEREO_PAN_VALUES;
    std::array<bool, EffectSlots::kSize>& HiGHPASS_ON_VALUES = _effects.HiGHPASS_ON_VALUES;
    std::array<int, EffectSlots::kSize>& HiGHPASS_CUTOFF_VALUES = _effects.HiGHPASS_CUTOFF_VALUES;
    std::array<float, EffectSlots::kSize>& HiGHPASS_RES_VALUES = _effects.HiGHPASS_RES_VALUES;
    std::array<bool, EffectSlots::kSize>& LOWPASS_ON_VALUES = _effects.LOWPASS_ON_VALUES;
    std::array<int, EffectSlots::kSize>& LOWPASS_CUTOFF_VALUES = _effects.LOWPASS_CUTOFF_VALUES;
    std::array<float, EffectSlots::kSize>& LOWPASS_RES_VALUES = _effects.LOWPASS_RES_VALUES;
    std::array<bool, EffectSlots::kSize>& DiSTORTiON_ON_VALUES = _effects.DiSTORTiON_ON_VALUES;
    std::array<float, EffectSlots::kSize>& DiSTORTiON_LEVEL_VALUES = _effects.DiSTORTiON_LEVEL_VALUES;
    std::array<bool, EffectSlots::kSize>& REVERB_ON_VALUES = _effects.REVERB_ON_VALUES;
    std::array<int, EffectSlots::kSize>& REVERB_LEVEL_VALUES = _effects.REVERB_LEVEL_VALUES;
    std::array<bool, EffectSlots::kSize>& ECHO_ON_VALUES = _effects.ECHO_ON_VALUES;
    std::array<int, EffectSlots::kSize>& ECHO_DELAY_VALUES = _effects.ECHO_DELAY_VALUES;
    std::array<float, EffectSlots::kSize>& ECHO_DECAY_RATiO_VALUES = _effects.ECHO_DECAY_RATiO_VALUES;
    std::array<float, EffectSlots::kSize>& ECHO_WETMiX_VALUES = _effects.ECHO_WETMiX_VALUES;
    std::array<float, EffectSlots::kSize>& ECHO_DRYMiX_VALUES = _effects.ECHO_DRYMiX_VALUES;
    std::array<bool, EffectSlots::kSize>& CHORUS_ON_VALUES = _effects.CHORUS_ON_VALUES;
    std::array<float, EffectSlots::kSize>& CHORUS_DELAY_VALUES = _effects.CHORUS_DELAY_VALUES;
    std::array<float, EffectSlots::kSize>& CHORUS_RATE_VALUES = _effects.CHORUS_RATE_VALUES;
    std::array<float, EffectSlots::kSize>& CHORUS_DEPTH_VALUES = _effects.CHORUS_DEPTH_VALUES;
    int CURRENT_AUDiO_ROW = 0;
    // Writes the effect defaults into slots 0-23; pushes nothing.
    void iNSTALL_initial_Values();
    // The slot the selection edits: CURRENT_AUDiO_ROW plus the base of CURRENT_SET's group.
    int CurrentEffectSlot() const;
    // The voices a change of that slot reaches: the row's voice, or all four lead players in the lead
    // group; null entries for voices the layout did not give.
    std::array<VoiceEffects*, 4> SelectedVoices() const;
    // Setters: store in the current slot, then push the stored value to the selected voices.
    // Pitch between 0.945 and 1.055 (bounds excluded) snaps to 1; cutoffs are stored as ten times
    // the frequency, truncated, and reach the voices ÷ 10.
    void SET_FX_PiTCH(float TempValue);
    void SET_FX_LPCutOff(float TempValue);
    void SET_FX_LPRes(float TempValue);
    void SET_FX_HPCutOff(float TempValue);
    void SET_FX_HPRes(float TempValue);
    void SET_FX_Distortion(float TempValue);
    void SET_FX_Reverb(int TempValue);
    void SET_FX_Echo_Delay(int TempValue);
    void SET_FX_Echo_Decay(float TempValue);
    void SET_FX_Echo_Wet(float TempValue);
    void SET_FX_Echo_Dry(float TempValue);
    void SET_FX_Chorus_Delay(float TempValue);
    void SET_FX_Chorus_RATE(float TempValue);
    void SET_FX_Chorus_DEPTH(float TempValue);
    // The lead pan (entry 11): to the four lead players in the lead group, else to the current row's
    // voice; the pan readout shows it, or "N/A" outside the lead group.
    void SET_STEREO_PAN_VAL();
    // Flip the effect's switch in the current slot, set it on the selected voices, show it on its button.
    void HiGHPASS_ON_OFF();
    void LOWPASS_ON_OFF();
    void DiSTORTiON_ON_OFF();
    void REVERB_ON_OFF();
    void ECHO_ON_OFF();
    void CHORUS_ON_OFF();
    // Set the effect's switch on the selected voices only: not stored, not shown.
    void HiGHPASS_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    void LOWPASS_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    void DiSTORTiON_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    void REVERB_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    void ECHO_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    void CHORUS_ON_OFF_HELPER(bool CURRENT_SET_BOOL);
    // Pushes the whole current slot (all but pitch) to the selected voices.
    void PushCurrentSlot();

    // ---- Effects panel ----------------------------------------------------------------------------
    bool FX_ON = false;
    bool LEAD_FX_ON = false;
    // Finds the panel's sliders, readouts and ON buttons and attaches the slider handlers.
    void installSequencerSoundFilters();
    // Takes the first six buttons under "FX_ADD_ON" as the row buttons and chooses row 1.
    void install_FX_ADD_ON();
    // The FX button: opens the panel when it is hidden (labelled and refreshed), closes it when shown.
    void FX_ON_OFF();
    // A lead pad opens the panel; a drum, bass or sample set choice closes what a lead pad opened.
    void LEAD_FX_OPEN();
    void LEAD_FX_CLOSE();
    // The title of CURRENT_SET ("Beat Set 1" ... "Bass Set 8"); other values leave it.
    void FX_NAME_FUNCTiON();
    // Row button ROW_NO (1-6): lights it, chooses row ROW_NO - 1 and refreshes.
    void FX_ROW_BUTTON(int ROW_NO);
    // Every control shows the current slot, and the slot reaches the selected voices.
    void SET_FX_ROW_DEFAULT();
    // The echo delay (truncated) and decay as the tutorial sets them: readout, slider, setter.
    void Echo_Slider_Helper(float val);
    void Echo_Slider2_Helper(float val);

    // ---- Pickers, recordings, tutorial (hooks until those panels exist) ----------------------------
    std::array<int, kRows> AUDiO_CLiP_CHANGE_BEAT{};
    std::array<int, kRows> AUDiO_CLiP_CHANGE_BASS{};
    std::array<int, kRows> AUDiO_CLiP_CHANGE_SAMPLE{};
    void install_Loading_Panel();
    void ASK_FOR_TUTORiAL();

    // ---- Sound catalogs ---------------------------------------------------------------------------
    BeatAudioClipList BeataudioClipList;
    AudioClipList audioClipList;
    // The effects panel's row buttons 1-6 take the texts of the six row names.
    void SET_SAMPLE_NAME();
    // Loads the clip at folder + name (converted to the output format); null when no such sound.
    std::shared_ptr<const AudioClip> LoadCatalogSound(std::string_view folder, std::string_view name) const;
    // Gives row `row` of a playing group the sound `name` from its group's folder; an unknown name
    // gives the row a silent clip of that name, so it keeps stepping. True when the sound was found.
    bool SetRowSound(Group group, int row, std::string_view name);
    // A one-frame silent clip carrying `name`, in the output's format.
    std::shared_ptr<const AudioClip> SilentClip(std::string_view name) const;

    // ---- Recording ---------------------------------------------------------------------------------
    // True while a take runs.
    bool Recording = false;
    // Lists the recordings already in the data folder (screen start).
    void GET_AUDiO_FiLES();
    // The record button: starts a take, or ends it, stops the beat and shows the record panel.
    void RECORD();
    // Shows / hides the record panel (animator flag "RecPanelisActive").
    void RECORD_PANEL_ON();
    void RECORD_PANEL_OFF();
    // Shows / hides the recordings list (animator flag "RECORD_PANEL_is_active"); showing stops the beat.
    void RECORD_PANEL2_ON();
    void RECORD_PANEL2_OFF();
    // The record panel's controller and the list on screen (null when the layout has none).
    BasicAudio* RecordPanelAudio() const;
    RecordingsList* RecordingsListOf() const;

    // ---- Session store (saved beats 1-36; core/session_store.cpp) ---------------------------------
    // Volumes of channel strips 1-4 (drums, bass, samples, leads), 0-16: the design's
    // Slider_integer_Value of Volume_Slider1-4, kept here for the strips, saved and loaded with a beat.
    std::array<int, 4> STRIP_VOLUMES{8, 8, 8, 8};
    // Writes the whole session under beat CURRENT_PROGRESS_iD; commits nothing (SaveBeatSlot does).
    void SAVE_PROGRESS(int CURRENT_PROGRESS_iD);
    // Reads beat CURRENT_PROGRESS_iD and applies it to the model, the voices and the screen; the row
    // sounds follow, one row per frame. An empty slot loads nothing: false with a log line.
    bool GET_PROGRESS(int CURRENT_PROGRESS_iD);
    // Applies a beat that is not in the store (a beat file being rendered) as GET_PROGRESS applies a
    // saved one; it holds only what the store would give back, so both play the same.
    void LoadBeat(const Session& session) { ApplySession(session); }
    // Saves the session into saved-beat slot `slot` with its flag and today's date, committed as one
    // save of the store; false (with a log line) when it could not be kept.
    bool SaveBeatSlot(int slot);
    // The parts of a save and a load, each usable alone; N is the beat number as text, except for the
    // step counts, which take N followed by "SEQ_QTY".
    void SAVE_SEQUENCER_STEPS(int N);
    void GET_SEQUENCER_STEPS(int N);
    void SAVE_AUDiO_CLiPS(std::string N);
    // Starts restoring the row sounds of beat N, one row per frame (the first at once).
    void GET_AUDiO_CLiPS(std::string N);
    void SAVE_AUDiO_SETS(std::string N);
    // Makes the stored current set of each playing group current, with its step count, in its voices.
    void GET_AUDiO_SETS(std::string N);
    void SAVE_VOLUME_VALUE(std::string N);
    void GET_VOLUME_VALUE(std::string N);
    void SAVE_TEMPO(std::string N);
    void GET_TEMPO(std::string N);
    void SAVE_STEP_QUANTiTY(std::string N_SEQ_QTY);
    void GETSET_STEP_QUANTiTY(std::string N_SEQ_QTY);
    // Selects the stored pad (a lead pad selects its lead set) and applies its step count.
    void GETSET_LAST_ACTiVE_PAD(int N);
    // The pattern part of a key: group code, set, row and step ("BT", 0, 1, 12 gives "BT0112").
    std::string SEQUENCE_STEPS_NAME(std::string code, int set, int row, int step);
    // The session the screen holds now (rows still waiting for a loaded sound give that sound).
    Session CurrentSession() const;
    // True while the row sounds of a load are still arriving.
    bool RestoringRowSounds() const { return _nextRowSound < kRowSoundCount; }
    // Gives the voices of effect slot `slot` (0-23) its values from the slots: the row's voice, or the
    // four lead players for the lead slots.
    void PushEffectSlot(int slot);

    // ---- Channel strips and lead pads -------------------------------------------------------------
    // (core/channel_strips.cpp, core/lead_pads.cpp)
    // The four mixer strips: drums, bass, samples, leads (core/channel_strips.cpp); given by the layout.
    // (The first mention of a type here declares it in wf, keeping the controller's includes light.)
    class SliderScript* Volume_Slider1 = nullptr;
    SliderScript* Volume_Slider2 = nullptr;
    SliderScript* Volume_Slider3 = nullptr;
    SliderScript* Volume_Slider4 = nullptr;
    std::array<SliderScript*, 4> Strips() const { return {Volume_Slider1, Volume_Slider2, Volume_Slider3, Volume_Slider4}; }
    // Links strips 1-3 to the voices of their group and the lead strip to the lead pads' level.
    void ConnectChannelStrips();
    // The knob of strip 1-3 / of the lead strip turned to SliderVal.
    void ROTATE_VOLUME_BUTTON(int strip, float SliderVal);
    void ROTATE_LEAD_VOLUME_BUTTON(float SliderVal);
    // The knob value strip 1-4 last applied (STRIP_VOLUMES keeps the four).
    int Slider_integer_Value(int strip) const;
    // Turns each strip's knob to its value in STRIP_VOLUMES (after a beat is loaded).
    void ApplyStripVolumes();
    // The four lead pads' sources play at min(VOL_VALUE ÷ 15, 0.99), never below 0; silent while the
    // lead strip is muted.
    void LEAD_VOLUME(int VOL_VALUE);

    // The lead pads' sources (found on screen::kLeadPlayers) and whether each pad is held
    // (core/lead_pads.cpp).
    class AudioSource* LEAD_1_Audio = nullptr;
    AudioSource* LEAD_2_Audio = nullptr;
    AudioSource* LEAD_3_Audio = nullptr;
    AudioSource* LEAD_4_Audio = nullptr;
    std::array<bool, 4> LeadPlaying{};
    bool& LEAD1_is_Playing = LeadPlaying[0];
    bool& LEAD2_is_Playing = LeadPlaying[1];
    bool& LEAD3_is_Playing = LeadPlaying[2];
    bool& LEAD4_is_Playing = LeadPlaying[3];
    // How long a released pad's sound takes to fade out.
    static constexpr double kLeadReleaseSeconds = 0.005;
    // Pad n held down (its lead set CRNT_SET 0-3) and let go; a press of a held pad is ignored.
    void PLAY_LEAD_1_DOWN(int CRNT_SET) { PlayLeadDown(0, CRNT_SET); }
    void PLAY_LEAD_2_DOWN(int CRNT_SET) { PlayLeadDown(1, CRNT_SET); }
    void PLAY_LEAD_3_DOWN(int CRNT_SET) { PlayLeadDown(2, CRNT_SET); }
    void PLAY_LEAD_4_DOWN(int CRNT_SET) { PlayLeadDown(3, CRNT_SET); }
    void PLAY_LEAD_1_UP() { PlayLeadUp(0); }
    void PLAY_LEAD_2_UP() { PlayLeadUp(1); }
    void PLAY_LEAD_3_UP() { PlayLeadUp(2); }
    void PLAY_LEAD_4_UP() { PlayLeadUp(3); }
    // The same by pad 0-3: the pad's sound from its start, the lead set chosen, the effects panel opened.
    void PlayLeadDown(int pad, int CRNT_SET);
    void PlayLeadUp(int pad);
    // The source of lead pad 0-3 (null when the screen has none).
    AudioSource* LeadSource(int pad);

private:
    static constexpr int kRowSoundCount = 3 * kRows;
    void ApplySession(const Session& session);
    void ApplyPatterns(const std::array<StepArray, 3>& patterns);
    void ApplyEffects(const EffectSlots& effects);
    void SelectStoredSets(const std::array<int, 3>& sets, int pad);
    void StartRowSounds(const std::array<std::array<std::string, kRows>, 3>& sounds);
    bool GiveNextRowSound();
    Routine RestoreRowSounds();
    // The row sounds of the load in progress, drums, bass, samples, and the next row to give.
    std::array<std::array<std::string, kRows>, 3> _rowSoundsToGive{};
    int _nextRowSound = kRowSoundCount;
    RoutineHandle _rowSoundRoutine;

public:
    // ---- Sound pickers and randomizer -------------------------------------------------------------
    // The drum picker (drum catalog) and the bass picker (bass catalog, for bass and sample rows);
    // null until BuildSoundPickers.
    class SoundPicker* BeatPicker = nullptr;
    class SoundPicker* BassPicker = nullptr;
    // The row (0-5) whose record key was pressed last: a picked sound goes there.
    int Active_Sequencer = 0;
    // The sound each row had before its last pick, [drums, bass, samples][row] (empty: none).
    std::array<std::array<std::string, kRows>, 3> PREViOUS_SOUNDS{};
    PatternRandomizer beatPatterns;
    // Layout: the two pickers inside their overlays, a record key and a roll key on every row plate,
    // the group's roll key beside the grid's caption.
    void BuildSoundPickers(ScreenObject& root, AudioMixer& mixer);
    // Bindings: those keys to the operations below.
    void BindSoundPickers(ScreenObject& root);
    // A row's record key: opens the picker of the group on screen for row Plk_Btn_No.
    void PLAK_BUTTON(int Plk_Btn_No);
    // Show the loading overlay and build a picker's list, one item per frame.
    void BEAT_RECORD_ViNLY_LoadAudio();
    void BASS_RECORD_ViNLY_LoadAudio();
    // Scroll a picker's list back to its top.
    void BEATRVScrollbarReset();
    void BASSRVScrollbarReset();
    // Give the picked sound to row Active_Sequencer (the bass picker: of the bass or sample group on
    // screen); the row keeps its pattern and shows the name; the picker closes.
    void SET_BEAT_AUDiO_CLiP(std::string_view name);
    void SET_BASS_AUDiO_CLiP(std::string_view name, int Audio_NO);
    void CLOSE_BEAT_PLAK_PANEL();
    void CLOSE_BASS_PLAK_PANEL();
    // Gives row Active_Sequencer of the group on screen back the sound it had before its last pick.
    void UNDO_PiCK();
    // Rolls every row of the group on screen; the drum-only variant does nothing for bass and samples.
    void RANDOMiZE_BEATS();
    void RANDOMiZE_BEATS_iNDiViDUAL();
    // Rolls the six drum rows, each from the table its sound's name calls for.
    void CHECK_AUDiO_SAMPLE();
    // Rolls one row CRNT_ROW of the group on screen (drum rows from their sound's kind).
    void CHECK_AUDiO_SAMPLEV_KiCK(int CRNT_ROW);
    void CHECK_AUDiO_SAMPLEV_SNARE(int CRNT_ROW);
    void CHECK_AUDiO_SAMPLEV_HiHat(int CRNT_ROW);
    void CHECK_AUDiO_SAMPLEV_Tom(int CRNT_ROW);
    void CHECK_AUDiO_SAMPLEV_Cymbal(int CRNT_ROW);
    void CHECK_AUDiO_SAMPLEV_Timpani_Buttons(int CRNT_ROW);
    // Row fillers: a drawn pattern of one table into a row of the current set, its voice and buttons.
    void RANDOMiZE_KiCK(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS);
    void RANDOMiZE_SNARE(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS);
    void RANDOMiZE_HighHat(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS);
    void RANDOMiZE_BASS(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS);
    void RANDOMiZE_SAMPLE(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS);
    // Writes pattern `pattern` of `table` into a row and shows it on `buttons`; the pad's activity is
    // recounted.
    void FillRow(Group group, int row, const PatternTable& table, int pattern, ButtonRow& buttons);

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
    void SelectPlayingSet(Group group, int set);
    void LoadSetIntoVoices(Group group, int set);
    void ShowGroupButtons(Group group, int count);
    void HideGroupButtons(Group group);
    // The first count buttons of each row shown, the rest hidden; no button is switched twice.
    void ShowOnlyFirstGroupButtons(Group group, int count);
    // While the step keys are held (a beat being put on the screen), their shown flags are only
    // noted, and put on the keys once on release: a key hidden and shown again is not switched.
    void HoldStepKeys();
    void ReleaseStepKeys();
    void ShowStepKey(Group group, int row, std::size_t step, bool shown);
    bool _stepKeysHeld = false;
    std::array<std::array<std::array<bool, kSteps>, kRows>, 3> _heldStepKeysShown{};
    void PadsOff(Group group);
    void ClocksOff(Group group);
    void ClearSteps(Group group, int set);
    void RefreshIndicator(int pad);
    void ShowStepButton(Group group, ButtonView* button, bool on);
    void ShowLight(int index, const ScreenImage& look);
    void ApplyTempo();
    void ShowTransportKeys();
    void FollowRecorder();
    bool TransportPlays() const;
    Sequencer* FirstVoiceOf(int pad);
    void SetEffectValue(VoiceControl control, float value);
    void ToggleEffect(VoiceControl control);
    void SetEffectSwitch(VoiceControl control, bool on);
    void ShowEffectValue(VoiceControl control);
    void ShowSwitchLook(VoiceControl control);
    void OnEffectSlider(VoiceControl control, double value);
    void ShowPan();
    void ShowEffectPanel(bool shown);
    bool EffectPanelShown() const;

    Services _services;
    bool _backKeyDown = false;
    bool _transportHasPlayed = false;
    bool _shownPlaying = false;
    bool _started = false;
};
} // namespace wf
