/*
 * Connects the COM port mapping to a profile store, reading lookups from its Ports section and
 * writing or removing entries there.
 */
#include "com_port_profile.h"

#include "com_device_path.h"
#include "profile_store.h"

void InstallComPortProfile(const ProfileStore* profile) {
    if (!profile) {
        SetComPortProfileLookup({});
        return;
    }
    // The lambda keeps the raw pointer, so the profile must outlive its installation.
    SetComPortProfileLookup([profile](const std::string& entry) {
        return profile->GetString(kPortsSection, entry, "");
    });
}

Result<void> StoreComPortMapping(ProfileStore& profile, int port, const std::string& devicePath) {
    if (devicePath.empty()) {
        return profile.RemoveEntry(kPortsSection, ComProfileEntry(port));
    }
    return profile.WriteString(kPortsSection, ComProfileEntry(port), devicePath);
}
