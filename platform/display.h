// Whether a top-level window can open here: JUCE crashes when it opens one without a display.
#pragma once

namespace wf
{
// True when an X display answers (UI thread, before any window opens).
bool HasDisplay();
} // namespace wf
