// Construction of the controller and placeholders while its subsystems are being built.
#include "core/groovebox_engine.h"

namespace wf
{
GrooveboxEngine::GrooveboxEngine(Services services)
    : Kick_Buttons(_stepButtons[0][0]), Snare_Buttons(_stepButtons[0][1]), HiHat_Buttons(_stepButtons[0][2]),
      Tom_Buttons(_stepButtons[0][3]), Cymbal_Buttons(_stepButtons[0][4]), Timpani_Buttons(_stepButtons[0][5]),
      BASS_1_Buttons(_stepButtons[1][0]), BASS_2_Buttons(_stepButtons[1][1]), BASS_3_Buttons(_stepButtons[1][2]),
      BASS_4_Buttons(_stepButtons[1][3]), BASS_5_Buttons(_stepButtons[1][4]), BASS_6_Buttons(_stepButtons[1][5]),
      SAMPLE_1_Buttons(_stepButtons[2][0]), SAMPLE_2_Buttons(_stepButtons[2][1]),
      SAMPLE_3_Buttons(_stepButtons[2][2]), SAMPLE_4_Buttons(_stepButtons[2][3]),
      SAMPLE_5_Buttons(_stepButtons[2][4]), SAMPLE_6_Buttons(_stepButtons[2][5]), _services(services)
{
    SET_STEP_QUANTiTY.fill(16);
}

GrooveboxEngine::GrooveboxEngine() : GrooveboxEngine(Services{}) {}

GrooveboxEngine::~GrooveboxEngine() = default;

void GrooveboxEngine::Awake() {}
void GrooveboxEngine::Start() {}
void GrooveboxEngine::Update() {}
void GrooveboxEngine::LateUpdate() {}

void GrooveboxEngine::SET_DRUM_SEQUENCE_VARiABLES([[maybe_unused]] int CRNT_SET) {  }
void GrooveboxEngine::SET_BASS_SEQUENCE_VARiABLES([[maybe_unused]] int CRNT_SET) {  }
void GrooveboxEngine::SET_SAMPLE_SEQUENCE_VARiABLES([[maybe_unused]] int CRNT_SET) {  }
void GrooveboxEngine::SET_LEAD_SEQUENCE_VARiABLES([[maybe_unused]] int CRNT_SET) {  }
void GrooveboxEngine::SetSequencerValuesV2([[maybe_unused]] int Value) {  }
void GrooveboxEngine::SET_STEPS([[maybe_unused]] int STEP_Qty) {  }
void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON([[maybe_unused]] int CRNT_STP_VALUE) {  }
void GrooveboxEngine::STEP_CONTROL_FOR_SETS() {  }
void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_UP() {  }
void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_DOWN() {  }
void GrooveboxEngine::CLEAR_SEQUENCE_STEPS() {  }
void GrooveboxEngine::Clear_Drum_Steps() {  }
void GrooveboxEngine::Clear_Bass_Steps() {  }
void GrooveboxEngine::Clear_Sample_Steps() {  }
void GrooveboxEngine::Clear_Lead_Steps() {  }
float GrooveboxEngine::TimeFactorFor([[maybe_unused]] int stepCount) { return 0; }
void GrooveboxEngine::PLAY_BUTTON_FUNCTiON() {  }
void GrooveboxEngine::Play_Stop_Helper() {  }
void GrooveboxEngine::STOP_BUTTON_FUNCTiON() {  }
void GrooveboxEngine::Stop_Play_Helper() {  }
void GrooveboxEngine::RAiSE_TEMPO() {  }
void GrooveboxEngine::DECREASE_TEMPO() {  }
void GrooveboxEngine::SET_TEMPO([[maybe_unused]] int tempo) {  }
int GrooveboxEngine::GET_CURRENT_STEP() { return 0; }
int GrooveboxEngine::GET_CURRENT_LAST_STEP() { return 0; }
void GrooveboxEngine::Lit_LED_V2([[maybe_unused]] int Crnt_Step_) {  }
void GrooveboxEngine::Leds_OFF() {  }
void GrooveboxEngine::Leds_OFF_ABSOLUTE() {  }
void GrooveboxEngine::SEQUENCE_TiMER_FUNCTiON() {  }
void GrooveboxEngine::ESCAPE_FUNCTiON() {  }
void GrooveboxEngine::BackKeyDown() {  }
void GrooveboxEngine::SET_BUTTON_DOWN([[maybe_unused]] int Related_Group, [[maybe_unused]] int Related_Sequence, [[maybe_unused]] int Related_Step, [[maybe_unused]] ButtonView* CRNT_BTN) {  }
void GrooveboxEngine::ButtonFunction([[maybe_unused]] int WhichGroup, [[maybe_unused]] int WhichSequence, [[maybe_unused]] int WhichStep, [[maybe_unused]] ButtonView* button) {  }
void GrooveboxEngine::CHECK_PAD_SEQ_ACTiViTY() {  }
void GrooveboxEngine::CHECK_ALL_PAD_SEQ_ACTiViTY() {  }
void GrooveboxEngine::Enable_BEAT_sequencer_BUTTONS() {  }
void GrooveboxEngine::Enable_BASS_sequencer_BUTTONS() {  }
void GrooveboxEngine::Enable_SAMPLE_sequencer_BUTTONS() {  }
void GrooveboxEngine::Enable_LEAD_sequencer_BUTTONS() {  }
void GrooveboxEngine::Disable_BEAT_sequencer_BUTTONS() {  }
void GrooveboxEngine::Disable_BASS_sequencer_BUTTONS() {  }
void GrooveboxEngine::Disable_SAMPLE_sequencer_BUTTONS() {  }
void GrooveboxEngine::Disable_LEAD_sequencer_BUTTONS() {  }
void GrooveboxEngine::DRUM_PAD_LiT_OFF() {  }
void GrooveboxEngine::BASS_PAD_LiT_OFF() {  }
void GrooveboxEngine::SAMPLE_PAD_LiT_OFF() {  }
void GrooveboxEngine::OTHER_DRUM_PAD_TiMER_OFF() {  }
void GrooveboxEngine::OTHER_BASS_PAD_TiMER_OFF() {  }
void GrooveboxEngine::OTHER_SAMPLE_PAD_TiMER_OFF() {  }
void GrooveboxEngine::SET_SEQUENCER_NAMES() {  }
void GrooveboxEngine::Exit() {  }
void GrooveboxEngine::AAARateMyApp() {  }
void GrooveboxEngine::OPTiON_PANEL_ONOFF() {  }
void GrooveboxEngine::OpenPromoAppA() {  }
void GrooveboxEngine::OpenPromoAppB() {  }
void GrooveboxEngine::iNSTALL_initial_Values() {  }
void GrooveboxEngine::FX_NAME_FUNCTiON() {  }
void GrooveboxEngine::SET_FX_ROW_DEFAULT() {  }
void GrooveboxEngine::LEAD_FX_CLOSE() {  }
void GrooveboxEngine::SET_STEREO_PAN_VAL() {  }
void GrooveboxEngine::installSequencerSoundFilters() {  }
void GrooveboxEngine::install_FX_ADD_ON() {  }
void GrooveboxEngine::GET_AUDiO_FiLES() {  }
void GrooveboxEngine::install_Loading_Panel() {  }
void GrooveboxEngine::ASK_FOR_TUTORiAL() {  }
void GrooveboxEngine::SET_SAMPLE_NAME() {  }
std::string_view GrooveboxEngine::FolderOfGroup([[maybe_unused]] int playingGroup) { return {}; }
std::shared_ptr<const AudioClip> GrooveboxEngine::LoadCatalogSound([[maybe_unused]] std::string_view folder, [[maybe_unused]] std::string_view name) const { return nullptr; }
bool GrooveboxEngine::SetRowSound([[maybe_unused]] int playingGroup, [[maybe_unused]] int row, [[maybe_unused]] std::string_view name) { return false; }
void GrooveboxEngine::OnCreate() {  }
void GrooveboxEngine::FindScreenObjects() {  }
void GrooveboxEngine::BindStepGrid() {  }
void GrooveboxEngine::FindLightsAndPads() {  }
void GrooveboxEngine::LoadSetIntoVoices([[maybe_unused]] int playingGroup, [[maybe_unused]] int set) {  }
void GrooveboxEngine::ShowGroupButtons([[maybe_unused]] int playingGroup, [[maybe_unused]] int count) {  }
void GrooveboxEngine::HideGroupButtons([[maybe_unused]] int playingGroup) {  }
void GrooveboxEngine::PadsOff([[maybe_unused]] int firstPad) {  }
void GrooveboxEngine::ClocksOff([[maybe_unused]] int firstPad) {  }
void GrooveboxEngine::ClearSteps([[maybe_unused]] int playingGroup, [[maybe_unused]] int set, [[maybe_unused]] int pad) {  }
void GrooveboxEngine::RefreshIndicator([[maybe_unused]] int pad) {  }
void GrooveboxEngine::ShowStepButton([[maybe_unused]] int playingGroup, [[maybe_unused]] ButtonView* button, [[maybe_unused]] bool on) {  }
} // namespace wf
