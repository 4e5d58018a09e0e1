#pragma once

#include "options.h"

// vrqctl line check|save: the cameras of a line file, every position at once,
// each on its own thread with its own camera unit and line. `options.command`
// holds "line" and the command's words. Returns vrqctl's exit status.
int RunLineCommand(const Options& options);
