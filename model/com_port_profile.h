#pragma once

#include "result.h"

#include <string>

class ProfileStore;

// The profile's side of the COM port mapping: section "Ports", entries
// "COM1" to "COM10", each a device path.
inline constexpr const char* kPortsSection = "Ports";

// Makes `profile` (not owned; nullptr removes it) the one that COM numbers
// resolve through, for as long as it is installed.
void InstallComPortProfile(const ProfileStore* profile);

// Maps COM `port` to `devicePath` in the profile; the empty path removes the
// entry, so that the port falls back to its default. Fails with the reason
// when the profile cannot be written.
Result<void> StoreComPortMapping(ProfileStore& profile, int port, const std::string& devicePath);
