// The desktop's keys on the main screen: Space plays and pauses (the Play control), Left and Right
// move the grid a page, Up and Down nudge the tempo by one bpm. Escape is the back key, handled by the
// surface; it first closes an open panel (message thread only).
#pragma once

namespace juce
{
class KeyPress;
}

namespace wf
{
class ScreenObject;

// True when the key did something on the main screen `mainScreen`.
bool HandleMainScreenKey(ScreenObject& mainScreen, const juce::KeyPress& key);
// The back key on the main screen: closes an open panel, or goes to the controller's back key.
void HandleMainScreenBack(ScreenObject& mainScreen);
} // namespace wf
