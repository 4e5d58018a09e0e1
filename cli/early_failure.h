#pragma once

#include "command_outcome.h"

#include <string>

// A command line refused, or a file found wrong, before any camera is opened:
// shown on standard error as vrqctl always has, and kept for the --json
// answer that names no device.

// UsageError's message and usage line; returns kExitBadCommand.
int Refuse(const std::string& message, const char* synopsis = nullptr);

// "vrqctl: message"; returns kExitFailed.
int FileProblem(const std::string& message);

// The last of them, with its code (kCodeCommandLine or kCodeFile).
const CameraError& LastEarlyFailure();
