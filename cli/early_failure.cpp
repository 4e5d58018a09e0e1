#include "early_failure.h"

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

const CameraError& LastEarlyFailure() {
    return lastFailure;
}
