// Several fingers on a Linux touch screen: JUCE on X11 sees a touch screen as one emulated mouse, so
// the window's XInput 2.2 touch events are read here and each finger is delivered as a pointer of its
// own to the widget under it. Where XInput 2.2 is missing the mouse goes on as before.
#pragma once

namespace juce
{
class Component;
}

namespace wf
{
// Message thread: starts reading the touches of the window that shows `surface` (once it is on
// screen). Events are polled from the message thread without blocking; the reader ends with the
// surface. Returns false, with a log line, where the display has no XInput 2.2.
bool StartTouchInput(juce::Component& surface);
} // namespace wf
