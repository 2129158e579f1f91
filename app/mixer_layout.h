// The mixer of the main screen: a MIXER key in the top bar opens four channel strips over the grid
// (drums, bass, samples, leads), each a knob turned by a vertical drag with its LED bar and a mute
// and a solo key; and the bindings of the strips and the four lead pads (message thread only).
#pragma once

namespace wf
{
class GrooveboxEngine;
class ScreenObject;

// Builds the mixer key and the closed mixer panel under root (the main screen), with a SliderScript
// on each knob.
void BuildMixer(ScreenObject& root);
// Hands the strips to the controller and links them to the voices; binds the knobs, the mute, solo,
// open and close keys, and the lead pads' press and release.
void BindMixerAndLeadPads(ScreenObject& root, GrooveboxEngine& engine);
} // namespace wf
