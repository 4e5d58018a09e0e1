/*
 * Maps a COM port number to a device path, trying an environment override first, then the
 * installed profile lookup, then a tty name. Both functions share the lookup through one
 * function-local static.
 */
#include "com_device_path.h"

#include <cstdlib>

namespace {

std::function<std::string(const std::string&)>& ProfileLookup() {
    static std::function<std::string(const std::string&)> lookup;
    return lookup;
}

} // namespace

std::string ComDevicePath(int port) {
    const std::string name = "COM" + std::to_string(port);
    if (const char* fromEnvironment = std::getenv(("VRQ_" + name).c_str());
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    if (ProfileLookup()) {
        if (std::string fromProfile = ProfileLookup()(name); !fromProfile.empty()) {
            return fromProfile;
        }
    }
    // COM3 becomes /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(port - 1);
}

void SetComPortProfileLookup(std::function<std::string(const std::string& entry)> lookup) {
    ProfileLookup() = std::move(lookup);
}
