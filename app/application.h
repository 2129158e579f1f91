// The JUCE application object of the groovebox (message thread).
#pragma once

#include "app/command_line.h"

namespace wf
{
// Runs the windowed app until it quits; returns the process exit code.
int RunWindowedApp(int argc, const char* argv[], const CommandLine& commandLine);
} // namespace wf
