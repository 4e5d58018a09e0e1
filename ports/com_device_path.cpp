/*
 * Resolves a COM port number by trying the environment, then the installed profile lookup, then
 * the numbered default. ResolveComPort logs which source won. The profile lookup is a single
 * process-wide function, set by SetComPortProfileLookup and consulted on every resolve.
 */
#include "com_device_path.h"

#include "diagnostic_log.h"

#include <cstdlib>

namespace {

// Function-local static, so it exists before any lookup is installed; it stays empty until then.
std::function<std::string(const std::string&)>& ProfileLookup() {
    static std::function<std::string(const std::string&)> lookup;
    return lookup;
}

} // namespace

std::string ComEnvironmentVariable(int port) {
    return "VRQ_" + ComProfileEntry(port);
}

std::string ComProfileEntry(int port) {
    return "COM" + std::to_string(port);
}

std::string DefaultComDevicePath(int port) {
    // COM1 maps to /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
}

namespace {

ComMapping MappingOf(int port) {
    // A variable that is set but empty counts as unset and falls through to the profile.
    if (const char* fromEnvironment = std::getenv(ComEnvironmentVariable(port).c_str());
        fromEnvironment && *fromEnvironment) {
        return {fromEnvironment, ComMappingSource::Environment};
    }
    // With no lookup installed, or an empty answer from it, the default path is used.
    if (ProfileLookup()) {
        if (std::string fromProfile = ProfileLookup()(ComProfileEntry(port));
            !fromProfile.empty()) {
            return {std::move(fromProfile), ComMappingSource::Profile};
        }
    }
    return {DefaultComDevicePath(port), ComMappingSource::Default};
}

} // namespace

ComMapping ResolveComPort(int port) {
    ComMapping mapping = MappingOf(port);
    if (DebugEnabled(DebugCategory::Ports)) {
        // Only built when port debugging is on, for example "COM3 is /dev/ttyUSB0 (environment)".
        DebugLine(DebugCategory::Ports, ComProfileEntry(port) + " is " + mapping.path + " (" +
                                            ComMappingSourceName(mapping.source) + ")");
    }
    return mapping;
}

std::string ComDevicePath(int port) {
    return ResolveComPort(port).path;
}

const char* ComMappingSourceName(ComMappingSource source) {
    switch (source) {
    case ComMappingSource::Environment:
        return "environment";
    case ComMappingSource::Profile:
        return "profile";
    case ComMappingSource::Default:
        // Breaks out to the shared return, so any value outside the named cases also reads
        // "default".
        break;
    }
    return "default";
}

void SetComPortProfileLookup(std::function<std::string(const std::string& entry)> lookup) {
    ProfileLookup() = std::move(lookup);
}
