/*
 * Builds the version strings from the build's VRQ_VERSION and VRQ_REVISION macros.
 */
#include "version_info.h"

#include "vrq_revision.h"

const char* VersionNumber() {
    return VRQ_VERSION;
}

std::string VersionText(const char* program) {
    return std::string(program) + " " + ReleaseText();
}

// An empty revision leaves just the release number.
std::string ReleaseText() {
    std::string text = VRQ_VERSION;
    const std::string revision = VRQ_REVISION;
    if (!revision.empty()) {
        text += " (git " + revision + ")";
    }
    return text;
}
