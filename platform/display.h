// Whether a top-level window can open here (JUCE crashes when it opens one without a display), and
// JUCE's desktop made at a safe moment.
#pragma once

namespace wf
{
// True when an X display answers (UI thread, before any window opens).
bool HasDisplay();
// Main thread, at start, before JUCE's desktop is made: a process that opens no window (a render) tells
// the window system there is no display to reach. JUCE would otherwise look for one (three kinds of
// socket, twice), or on a desktop connect to it and read its screens.
void UseNoDisplay();
// UI thread, once at start, before any other thread starts or any file is opened: makes JUCE's desktop.
// On Linux it runs a settings program and closes the pipe it read from twice; a file opened on another
// thread in between would lose its descriptor to the second close (a sound that will not load, a file
// whose writes fail).
void MakeDesktopBeforeAnyFile();
} // namespace wf
