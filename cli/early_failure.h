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

// A file the command line names is wrong (a line file, a recipe it names):
// "vrqctl: message"; returns kExitBadCommand.
int RefuseFile(const std::string& message);

// The last of them, with its code (kCodeCommandLine or kCodeFile).
const CameraError& LastEarlyFailure();

// With --json, the last of them as the one answer, which names no device;
// returns `status`.
int RefusedEarly(const Options& options, int status);
