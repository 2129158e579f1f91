// `wubforge beat export` and `wubforge beat import`: a saved beat of the data folder's store written
// into a beat file, or a beat file saved into a slot. Message thread (file I/O).
#pragma once

#include "app/command_line.h"

namespace wf
{
// Runs the command; says what happened and returns the exit code (0 done, 1 refused or failed).
int RunBeatCommand(const CommandLine::Beat& command);
} // namespace wf
