/*
 * Records the last failure found before any camera is opened, with its error code, and prints it
 * on standard error; RefusedEarly repeats it as the --json answer. Refuse leaves the printing to
 * UsageError.
 */
#include "early_failure.h"

#include "camera_answer.h"

#include <cstdio>

namespace {

// Only the main thread checks command lines and files.
CameraError lastFailure;

} // namespace

int Refuse(const std::string& message, const char* synopsis) {
    lastFailure = {kCodeCommandLine, message, {}};
    return UsageError(message, synopsis);
}

int FileProblem(const std::string& message) {
    lastFailure = {kCodeFile, message, {}};
    std::fprintf(stderr, "vrqctl: %s\n", message.c_str());
    return kExitFailed;
}

int RefuseFile(const std::string& message) {
    lastFailure = {kCodeFile, message, {}};
    std::fprintf(stderr, "vrqctl: %s\n", message.c_str());
    return kExitBadCommand;
}

const CameraError& LastEarlyFailure() {
    return lastFailure;
}

int RefusedEarly(const Options& options, int status) {
    if (options.json) {
        PrintAnswer(CameraAnswer(std::nullopt, lastFailure));
    }
    return status;
}
