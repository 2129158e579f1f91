// Binds each control of the main screen to its controller operation (message thread only).
//   Play: the master transport's Play, then PLAY_BUTTON_FUNCTiON. Stop: STOP_BUTTON_FUNCTiON, then
//   the master transport's Stop. Tempo and step-count keys, clear, the options panel and its keys.
//   A drum, bass or sample pad selects its set, then applies the set's step count.
// The step keys are bound by the controller itself when the screen starts.
#pragma once

namespace wf
{
class GrooveboxEngine;
struct RecordingServices;
class ScreenObject;
class SequencerDriver;

// Binds the controls found on and beneath root; a control missing from root is skipped.
void BindMainScreen(ScreenObject& root, GrooveboxEngine& engine, SequencerDriver& driver);
// Binds the record button, the record panel and the recordings list to the controller.
void BindRecording(ScreenObject& root, GrooveboxEngine& engine, RecordingServices& recording);
} // namespace wf
