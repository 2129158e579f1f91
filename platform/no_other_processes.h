// A process that needs no other process can forbid itself to start one. A render reads outside input
// (beat files, sounds) and never runs a program; JUCE's desktop, which its screen needs, would start
// the desktop's settings program to learn the theme and wait for it (several milliseconds of every
// render): refused at once, it takes the default look.
#pragma once

namespace wf
{
// Any thread, before any other thread starts: from now on this process may start threads but no other
// process, and so run no program (the attempt fails as not permitted). False where the system offers
// no such filter; nothing then changes.
bool ForbidOtherProcesses() noexcept;
} // namespace wf
