// The widgets the controller drives and the looks it shows on them, as the layout hands them over
// (or the controller finds them by their names when the screen starts). Pointers only; the screen
// owns the widgets. Message thread only.
#pragma once

#include "core/screen_image.h"
#include "model/group.h"

#include <array>

namespace wf
{
class ButtonView;
class ImageView;
class ScreenObject;
class SliderView;
class TextView;

struct MainScreenWidgets
{
    // The step buttons, [playing group: drums, bass, samples][row][step].
    std::array<std::array<std::array<ButtonView*, kSteps>, kRows>, 3> stepButtons{};
    // The step lights; entry 64 is never set.
    std::array<ImageView*, kSteps + 1> STEP_CONTROL_iMAGES{};
    // Step clock, activity indicator and pad by pad index; the lead pads have no clock or indicator.
    std::array<ImageView*, kPads> Seq_Clock{};
    std::array<ImageView*, kPads> Seq_Active_indicator{};
    std::array<ButtonView*, kPads> PADS{};
    // The six grid rows and their name texts.
    std::array<ScreenObject*, kRows> SequencerObjects{};
    std::array<TextView*, kRows> Seq_Name_TV{};
    ButtonView* PlayButton = nullptr;
    ButtonView* StopButton = nullptr;
    ButtonView* RecButton = nullptr;
    TextView* TempoTv = nullptr;
    TextView* SeqTv = nullptr;
    // Panels and what the controller shows on them.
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
    SliderView* StereoPanSlider = nullptr;
    std::array<ButtonView*, 7> FX_ADDON_BUTTONS{};
    TextView* FX_Tv = nullptr;
    TextView* FX_BUTTON_TV = nullptr;
    // The effects panel's sliders and their readouts.
    SliderView* PitchSlider = nullptr;
    SliderView* LPCutOffSlider = nullptr;
    SliderView* LPResonanceSlider = nullptr;
    SliderView* HPCutOffSlider = nullptr;
    SliderView* HPResonanceSlider = nullptr;
    SliderView* EchoDelaySlider = nullptr;
    SliderView* EchoDecayRatioSlider = nullptr;
    SliderView* EchoWetMixSlider = nullptr;
    SliderView* EchoDryMixSlider = nullptr;
    SliderView* DistortionSlider = nullptr;
    SliderView* ChorusDelaySlider = nullptr;
    SliderView* ChorusRateSlider = nullptr;
    SliderView* ChorusDepthSlider = nullptr;
    SliderView* ReverbSlider = nullptr;
    TextView* PitchTv = nullptr;
    TextView* StereoPanTv = nullptr;
    TextView* LPCutOffTv = nullptr;
    TextView* LPResonanceTv = nullptr;
    TextView* HPCutOffTv = nullptr;
    TextView* HPResonanceTv = nullptr;
    TextView* EchoDelayTv = nullptr;
    TextView* EchoDecayRatioTv = nullptr;
    TextView* EchoWetMixTv = nullptr;
    TextView* EchoDryMixTv = nullptr;
    TextView* DistortionTv = nullptr;
    TextView* ChorusDelayTv = nullptr;
    TextView* ChorusRateTv = nullptr;
    TextView* ChorusDepthTv = nullptr;
    TextView* ReverbTv = nullptr;
    // Its ON buttons and the texts on them.
    ButtonView* LPButton = nullptr;
    ButtonView* HPButton = nullptr;
    ButtonView* EchoButton = nullptr;
    ButtonView* DistortionButton = nullptr;
    ButtonView* ChorusButton = nullptr;
    ButtonView* ReverbButton = nullptr;
    TextView* LPButtonOnTv = nullptr;
    TextView* HPButtonOnTv = nullptr;
    TextView* EchoButtonOnTv = nullptr;
    TextView* DistortionButtonOnTv = nullptr;
    TextView* ChorusButtonOnTv = nullptr;
    TextView* ReverbButtonOnTv = nullptr;
    // Short messages to the user (a link that would not open, ...).
    TextView* NoticeTv = nullptr;
};

struct MainScreenLooks
{
    ScreenImage Led_On{"Led_On", {}};
    ScreenImage Led_Off{"Led_Off", {}};
    ScreenImage LBtn_ON{"LBtn_ON", {}};
    ScreenImage LBtn_OFF{"LBtn_OFF", {}};
    // The Play key of a paused transport (it goes on from where it was).
    ScreenImage LBtn_PAUSED{"LBtn_PAUSED", {}};
    ScreenImage Pad_Active{"Pad_Active", {}};
    ScreenImage Pad_Default{"Pad_Default", {}};
    // Step button looks per playing group (drums, bass, samples): centre filled / border only.
    std::array<ScreenImage, 3> Step_On{ScreenImage{"Step_On", {}}, ScreenImage{"Step_On", {}},
                                       ScreenImage{"Step_On", {}}};
    std::array<ScreenImage, 3> Step_Off{ScreenImage{"Step_Off", {}}, ScreenImage{"Step_Off", {}},
                                        ScreenImage{"Step_Off", {}}};
    // An effects-panel ON button whose effect is on / off: its image and the colour of its text.
    ScreenImage Btn_ON{"Btn_ON", {}};
    ScreenImage Btn_OFF{"Btn_OFF", {}};
    ScreenColour ON_COLOR{0.6972f, 0.8962f, 0.4269f, 1.0f};
    ScreenColour OFF_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    // Both texts of the chosen row button / of the others.
    ScreenColour BUTON_ON_COLOR{0.6972f, 0.8962f, 0.4269f, 1.0f};
    ScreenColour BUTON_OFF_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    ScreenColour Seq_Time_indicator_Color{0.59f, 1.0f, 0.984f, 1.0f};
    ScreenColour Seq_Clock_Color_invisible{0.59f, 1.0f, 0.984f, 0.0f};
};
} // namespace wf
