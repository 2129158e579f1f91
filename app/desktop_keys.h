// The desktop's keys on the main screen: Space plays and pauses (the Play control), Left and Right
// move the grid a page, Up and Down nudge the tempo by one bpm, A S D F hold the four lead pads. Escape is the back key, handled by the
// surface; it first closes an open panel (message thread only).
#pragma once

#include <functional>

namespace juce
{
class KeyPress;
}

namespace wf
{
class ScreenObject;

// True when the key did something on the main screen `mainScreen`.
bool HandleMainScreenKey(ScreenObject& mainScreen, const juce::KeyPress& key);
// A key went up or down somewhere beneath `stage` (or the main screen itself): lead pads held by keys
// no longer down (isDown(key code), JUCE's keyboard state when not given) are let go. True when a pad
// was let go.
bool HandleMainScreenKeyState(ScreenObject& stage, const std::function<bool(int keyCode)>& isDown = {});
// The back key on the main screen: closes an open panel, or goes to the controller's back key.
void HandleMainScreenBack(ScreenObject& mainScreen);
} // namespace wf
