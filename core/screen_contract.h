// The names and tags of the main screen's objects: the layout gives them, the controller, the render
// command and the tests find objects by them. Written here once.
#pragma once

#include "fx/effect_parameters.h"

#include <array>
#include <string_view>

namespace wf::screen
{
// The object carrying the controller and the master transport, by name and by tag.
inline constexpr std::string_view kControllerObject = "SEQUNCER_CONTROL";
inline constexpr std::string_view kControllerTag = "CONTROLLER";
// The eighteen row voices' holder.
inline constexpr std::string_view kVoices = "Voices";

// Grid rows; 192 step buttons each in hierarchy order: 0-63 the drum row, 64-127 the bass row,
// 128-191 the sample row.
inline constexpr std::array<std::string_view, 6> kRowObjects{
    "FiRST_SequencerObject", "SECOND_SequencerObject", "THiRD_SequencerObject",
    "FOURTH_SequencerObject", "FiFTH_SequencerObject", "SiXTH_SequencerObject"};
// Row name texts.
inline constexpr std::array<std::string_view, 6> kRowNames{"Seq_Name1_TV", "Seq_Name2_TV", "Seq_Name3_TV",
                                                           "Seq_Name4_TV", "Seq_Name5_TV", "Seq_Name6_TV"};
// The 64 step lights in step order.
inline constexpr std::string_view kLightsTag = "LEDS";
// Horizontal scroll view holding the lights and the rows.
inline constexpr std::string_view kGridScroll = "SEQ_Scroll View";
// Pads by pad index; the drum, bass and sample pads hold their face, activity indicator and step
// clock as the 1st, 2nd and 3rd images on and beneath them.
inline constexpr std::array<std::string_view, 16> kPads{
    "DRUM_PAD_1", "DRUM_PAD_2", "DRUM_PAD_3", "DRUM_PAD_4", "BASS_PAD_1", "BASS_PAD_2",
    "BASS_PAD_3", "BASS_PAD_4", "LEAD_PAD_1", "LEAD_PAD_2", "LEAD_PAD_3", "LEAD_PAD_4",
    "SAMPLE_PAD_1", "SAMPLE_PAD_2", "SAMPLE_PAD_3", "SAMPLE_PAD_4"};
// The lead pads' players.
inline constexpr std::array<std::string_view, 4> kLeadPlayers{"LeadButton1", "LeadButton2", "LeadButton3",
                                                              "LeadButton4"};

// Transport and readouts.
inline constexpr std::string_view kPlayButton = "PlayButton";
inline constexpr std::string_view kStopButton = "StopButton";
inline constexpr std::string_view kRecButton = "RecButton";
inline constexpr std::string_view kTempoText = "TempoTv";
inline constexpr std::string_view kStepCountText = "SeqTv";

// Panels. The options panel moves with the animator flag kOptionsFlag on it or a parent.
inline constexpr std::string_view kOptionsPanel = "OPTiONS_PANEL";
inline constexpr std::string_view kOptionsFlag = "opt";
inline constexpr std::string_view kEffectsPanel = "FX";
inline constexpr std::string_view kEffectsTitle = "FX_Tv";
inline constexpr std::string_view kEffectsAddOns = "FX_ADD_ON";
inline constexpr std::string_view kStereoPanSlider = "StereoPanSlider";
inline constexpr std::string_view kDrumPicker = "BEAT_ViNYL_RECORDS";
inline constexpr std::string_view kBassPicker = "BASS_ViNYL_RECORDS";
inline constexpr std::string_view kDrumPickerTitle = "RecordVinly_Tv";
inline constexpr std::string_view kDrumPickerPrompt = "RecordVinly_Exp_Tv";
inline constexpr std::string_view kBassPickerTitle = "BassRecordVinly_Tv";
inline constexpr std::string_view kBassPickerPrompt = "BassRecordVinly_Exp_Tv";
inline constexpr std::string_view kRecordPanel = "RecordPanel";
inline constexpr std::string_view kRecordPanelContent = "RECORD_PANEL";
// The flags that move the record panel and the recordings list, and the list's scroll view.
inline constexpr std::string_view kRecordPanelFlag = "RecPanelisActive";
inline constexpr std::string_view kRecordingsListFlag = "RECORD_PANEL_is_active";
inline constexpr std::string_view kRecordingsButton = "RecordingsButton";
inline constexpr std::string_view kCloseRecordingsButton = "CloseRecordingsButton";
inline constexpr std::string_view kSceneAudio = "SpecificToThisScene";
// A short message to the user, shown for a few seconds.
inline constexpr std::string_view kNotice = "NoticeTv";

// Controls of the layout that the controller does not find but the app, the render command and
// tests press by name.
inline constexpr std::string_view kTempoUpButton = "TempoUpButton";
inline constexpr std::string_view kTempoDownButton = "TempoDownButton";
// Over the tempo readout: a drag up or down dials any whole tempo.
inline constexpr std::string_view kTempoDial = "TempoDial";
inline constexpr std::string_view kStepUpButton = "StepUpButton";
inline constexpr std::string_view kStepDownButton = "StepDownButton";
inline constexpr std::string_view kClearButton = "ClearButton";
inline constexpr std::string_view kOptionsButton = "OptionsButton";
inline constexpr std::string_view kCloseOptionsButton = "CloseOptionsButton";
inline constexpr std::string_view kRateButton = "RateButton";
inline constexpr std::string_view kPromoAButton = "PromoAButton";
inline constexpr std::string_view kPromoBButton = "PromoBButton";
inline constexpr std::string_view kExitButton = "ExitButton";

// The effects panel: its six row buttons are the first six buttons under kEffectsAddOns; each holds
// the row's sound name and a second label as its 1st and 2nd texts and its LED as its 3rd image.
inline constexpr std::string_view kStereoPanText = "StereoPanTv";
inline constexpr std::string_view kPitchSlider = "PitchSlider";
// Opens and closes the effects panel.
inline constexpr std::string_view kEffectsButton = "FX_BUTTON";
inline constexpr std::string_view kEffectsButtonText = "FX_BUTTON_TV";
// Each slider of the effects panel, its readout and the effect parameter it sets.
struct EffectSliderNames
{
    std::string_view slider;
    std::string_view readout;
    VoiceControl control;
};
inline constexpr std::array<EffectSliderNames, 14> kEffectSliders{{
    {kPitchSlider, "PitchTv", VoiceControl::Pitch},
    {"LPCutOffSlider", "LPCutOffTv", VoiceControl::LowPassCutoff},
    {"LPResonanceSlider", "LPResonanceTv", VoiceControl::LowPassResonance},
    {"HPCutOffSlider", "HPCutOffTv", VoiceControl::HighPassCutoff},
    {"HPResonanceSlider", "HPResonanceTv", VoiceControl::HighPassResonance},
    {"EchoDelaySlider", "EchoDelayTv", VoiceControl::EchoDelay},
    {"EchoDecayRatioSlider", "EchoDecayRatioTv", VoiceControl::EchoDecayRatio},
    {"EchoWetMixSlider", "EchoWetMixTv", VoiceControl::EchoWetMix},
    {"EchoDryMixSlider", "EchoDryMixTv", VoiceControl::EchoDryMix},
    {"DistortionSlider", "DistortionTv", VoiceControl::DistortionLevel},
    {"ChorusDelaySlider", "ChorusDelayTv", VoiceControl::ChorusDelay},
    {"ChorusRateSlider", "ChorusRateTv", VoiceControl::ChorusRate},
    {"ChorusDepthSlider", "ChorusDepthTv", VoiceControl::ChorusDepth},
    {"ReverbSlider", "ReverbTv", VoiceControl::ReverbPreset},
}};
// Each effect's ON button, the text on it and the switch it flips.
struct EffectSwitchNames
{
    std::string_view button;
    std::string_view text;
    VoiceControl control;
};
inline constexpr std::array<EffectSwitchNames, 6> kEffectSwitches{{
    {"LPButtonON", "LPButtonOnTv", VoiceControl::LowPassSwitch},
    {"HPButtonON", "HPButtonOnTv", VoiceControl::HighPassSwitch},
    {"EchoButtonON", "EchoButtonOnTv", VoiceControl::EchoSwitch},
    {"DistortionButtonON", "DistortionButtonOnTv", VoiceControl::DistortionSwitch},
    {"ChorusButtonON", "ChorusButtonOnTv", VoiceControl::ChorusSwitch},
    {"ReverbButtonON", "ReverbButtonOnTv", VoiceControl::ReverbSwitch},
}};

// The saved-beats panel: the key that opens it (in the options panel), the panel with its animator
// flags, its mode keys, its message line with the overwrite question, and the grid the 36 slot
// buttons are made in from their template (slot n is named kSavedBeatSlot + n).
inline constexpr std::string_view kSavedBeatsButton = "SavedBeatsButton";
inline constexpr std::string_view kSavedBeatsPanel = "SAVED_BEATS_PANEL";
inline constexpr std::string_view kSavedBeatsShownFlag = "ON";
inline constexpr std::string_view kSavedBeatsSaveFlag = "SAVE";
inline constexpr std::string_view kSavedBeatsLoadFlag = "LOAD";
inline constexpr std::string_view kSavedBeatsExportFlag = "EXPORT";
inline constexpr std::string_view kSavedBeatsImportFlag = "IMPORT";
inline constexpr std::string_view kSavedBeatsSaveButton = "SavedBeatsSaveButton";
inline constexpr std::string_view kSavedBeatsLoadButton = "SavedBeatsLoadButton";
inline constexpr std::string_view kSavedBeatsExportButton = "SavedBeatsExportButton";
inline constexpr std::string_view kSavedBeatsImportButton = "SavedBeatsImportButton";
inline constexpr std::string_view kSavedBeatsCloseButton = "SavedBeatsCloseButton";
inline constexpr std::string_view kSavedBeatsMessage = "SavedBeatsMessage";
inline constexpr std::string_view kSavedBeatsConfirmButton = "SavedBeatsConfirmButton";
inline constexpr std::string_view kSavedBeatsCancelButton = "SavedBeatsCancelButton";
inline constexpr std::string_view kSavedBeatsGrid = "Btn_Grid_Layout";
inline constexpr std::string_view kSavedBeatSlotTemplate = "SavedBeatSlot";
inline constexpr std::string_view kSavedBeatSlot = "SavedBeat";
// The sound pickers: their lists, loading overlays, search fields, "undo pick" and close keys.
inline constexpr std::string_view kDrumPickerList = "BEAT_ViNLYRECORD_PANEL";
inline constexpr std::string_view kBassPickerList = "BASS_ViNLYRECORD_PANEL";
inline constexpr std::string_view kDrumPickerLoading = "BEAT_LOADiNG_PANEL";
inline constexpr std::string_view kBassPickerLoading = "BASS_LOADiNG_PANEL";
inline constexpr std::string_view kDrumPickerSearch = "BEAT_SearchField";
inline constexpr std::string_view kBassPickerSearch = "BASS_SearchField";
inline constexpr std::string_view kDrumPickerUndo = "BEAT_UndoPick";
inline constexpr std::string_view kBassPickerUndo = "BASS_UndoPick";
inline constexpr std::string_view kDrumPickerClose = "BEAT_ClosePicker";
inline constexpr std::string_view kBassPickerClose = "BASS_ClosePicker";
// The record (vinyl) key and the roll key on each row's name plate, and the whole group's roll key.
inline constexpr std::array<std::string_view, 6> kRowPickerButtons{"PLAK_BUTTON_1", "PLAK_BUTTON_2", "PLAK_BUTTON_3",
                                                                   "PLAK_BUTTON_4", "PLAK_BUTTON_5", "PLAK_BUTTON_6"};
inline constexpr std::array<std::string_view, 6> kRowRollButtons{"RowRollButton1", "RowRollButton2", "RowRollButton3",
                                                                 "RowRollButton4", "RowRollButton5", "RowRollButton6"};
inline constexpr std::string_view kGroupRollButton = "GroupRollButton";
// The options panel's key that switches the reminders off and on.
inline constexpr std::string_view kRemindersButton = "RemindersButton";

// Visualizers: their holder, the spectrum bars' object with each bar tagged kSoundBarTag (bass half
// first), and the level meter's object with one bar per band.
inline constexpr std::string_view kVisualizers = "Visualizers";
inline constexpr std::string_view kRhythmBars = "RhythmBars";
inline constexpr std::string_view kSoundBarTag = "SoundBar";
inline constexpr std::string_view kVisualizerFreq = "VisualizerFreq";

// The mixer: a key in the top bar opens it over the grid; four channel strips (drums, bass, samples,
// leads), each a knob with its value control and a mute and a solo key.
inline constexpr std::string_view kMixerButton = "MixerButton";
inline constexpr std::string_view kMixerPanel = "MixerPanel";
inline constexpr std::string_view kCloseMixerButton = "CloseMixerButton";
inline constexpr std::array<std::string_view, 4> kStripKnobs{"Volume_Slider1", "Volume_Slider2", "Volume_Slider3",
                                                            "Volume_Slider4"};
inline constexpr std::array<std::string_view, 4> kStripMutes{"MuteButton1", "MuteButton2", "MuteButton3", "MuteButton4"};
inline constexpr std::array<std::string_view, 4> kStripSolos{"SoloButton1", "SoloButton2", "SoloButton3", "SoloButton4"};

// The tutorial: its templates (the prompt, the tour with its pages under kTutorialScene, the closing
// page and the two hints), the keys its templates carry, and the options panel's key back into it.
inline constexpr std::string_view kTutorialPrompt = "ASK_TUT_NEW";
inline constexpr std::string_view kTutorialCanvas = "Tutorial_Canvas";
inline constexpr std::string_view kTutorialScene = "Tutorial_Scene";
inline constexpr std::string_view kTutorialEnd = "Tut2";
inline constexpr std::string_view kTutorialHint = "Tut3";
inline constexpr std::string_view kTutorialStepsHint = "Tut4";
inline constexpr std::string_view kTutorialPagePrefix = "TutorialPage";
inline constexpr std::string_view kTutorialYes = "TutorialYes";
inline constexpr std::string_view kTutorialNo = "TutorialNo";
inline constexpr std::string_view kTutorialTry = "TutorialTry";
inline constexpr std::string_view kTutorialNext = "TutorialNext";
inline constexpr std::string_view kTutorialClose = "TutorialClose";
inline constexpr std::string_view kTutorialButton = "TutorialButton";
} // namespace wf::screen
