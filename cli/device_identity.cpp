/*
 * Turns device choices into identity strings and checks a list of choices before any camera opens.
 * DeviceIdentity resolves each choice to where it leads: a local path through realpath, a network
 * URL as a bracketed lowercase host and port, and a library as the first of its candidates that
 * exists as a file. SameCameraTwiceProblem compares those identities, while MalformedDeviceProblem
 * applies the per-kind checks of DeviceProblem. Both stop at the first offending choice.
 */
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
    // If realpath fails, for example on a path that does not exist, the path is kept as written,
    // so two spellings of a missing device are not matched.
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
    // Example: host "Cam" and port 4001 give "[cam]:4001". The protocol is left out, so two
    // schemes reaching one host and port share an identity.
    return "[" + AsciiLower(url->host) + "]:" + std::to_string(url->port);
}

std::string LibraryIdentity(const std::string& path) {
    for (const std::string& candidate : ClSerialLibrary::Candidates(path)) {
        // Only a candidate that holds a slash is looked for on disk. A bare name is passed over,
        // and if no candidate is found the path itself stands.
        if (candidate.find('/') != std::string::npos && ::access(candidate.c_str(), F_OK) == 0) {
            return FollowLinks(candidate);
        }
    }
    return path;
}

constexpr int kComCount = 10;

std::string PathProblem(const std::string& path) {
    if (path.empty()) {
        return "an empty device path";
    }
    std::string problem;
    if (IsDeviceUrl(path) && !ParseDeviceUrl(path, problem)) {
        return problem;
    }
    return {};
}

std::string DeviceProblem(const DeviceChoice& device) {
    switch (device.kind) {
    case DeviceChoice::Kind::Port:
        return PathProblem(device.path);
    case DeviceChoice::Kind::Com: {
        // Example: COM0 or COM11 is refused here, before its mapping is looked up.
        if (device.com < 1 || device.com > kComCount) {
            return "COM" + std::to_string(device.com) + ": the COM numbers run from 1 to " +
                   std::to_string(kComCount);
        }
        const std::string problem = PathProblem(ResolveComPort(device.com).path);
        return problem.empty() ? problem : device.Name() + " maps to " + problem;
    }
    case DeviceChoice::Kind::Library:
        return device.path.empty() ? "a Camera Link serial library needs a path" : std::string();
    }
    return {};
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
        // emplace leaves an existing entry untouched, so `first` points at the name that reached
        // this identity first.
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

std::string MalformedDeviceProblem(const std::vector<DeviceChoice>& devices) {
    for (const DeviceChoice& device : devices) {
        if (std::string problem = DeviceProblem(device); !problem.empty()) {
            return problem + "; no camera was opened";
        }
    }
    return {};
}
