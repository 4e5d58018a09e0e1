#include "device_identity.h"

#include "ascii_text.h"
#include "cl_serial_library.h"
#include "com_device_path.h"
#include "device_url.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

std::string FollowLinks(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string PathIdentity(const std::string& path) {
    if (!IsDeviceUrl(path)) {
        return FollowLinks(path);
    }
    std::string problem;
    const auto url = ParseDeviceUrl(path, problem);
    if (!url) {
        return path;
    }
    return "[" + AsciiLower(url->host) + "]:" + std::to_string(url->port);
}

std::string LibraryIdentity(const std::string& path) {
    for (const std::string& candidate : ClSerialLibrary::Candidates(path)) {
        if (candidate.find('/') != std::string::npos && ::access(candidate.c_str(), F_OK) == 0) {
            return FollowLinks(candidate);
        }
    }
    return path;
}

} // namespace

std::string DeviceIdentity(const DeviceChoice& device) {
    switch (device.kind) {
    case DeviceChoice::Kind::Port:
        return PathIdentity(device.path);
    case DeviceChoice::Kind::Com:
        return PathIdentity(ResolveComPort(device.com).path);
    case DeviceChoice::Kind::Library:
        return LibraryIdentity(device.path);
    }
    return device.path;
}

std::string SameCameraTwiceProblem(const std::vector<DeviceChoice>& devices) {
    std::map<std::string, std::string> named; // identity -> the name that came first
    for (const DeviceChoice& device : devices) {
        const std::string identity = DeviceIdentity(device);
        const auto [first, added] = named.emplace(identity, device.Name());
        if (added) {
            continue;
        }
        if (first->second == device.Name()) {
            return device.Name() + " is named twice; name each camera once";
        }
        return first->second + " and " + device.Name() + " are the same camera (" + identity +
               "); name each camera once";
    }
    return {};
}
