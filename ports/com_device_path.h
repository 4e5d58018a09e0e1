#pragma once

#include <functional>
#include <string>

// Where "COM n" lives on this machine, the same for every program: the
// environment variable VRQ_COM<n>, else the per-user profile's "Ports" entry
// "COM<n>" (through the lookup that the program installs), else
// /dev/ttyS<n-1>.
enum class ComMappingSource { Environment, Profile, Default };

struct ComMapping {
    std::string path;
    ComMappingSource source = ComMappingSource::Default;
};

ComMapping ResolveComPort(int port);

// ResolveComPort(port).path.
std::string ComDevicePath(int port);

// The device COM `port` names when nothing maps it: "/dev/ttyS<port-1>".
std::string DefaultComDevicePath(int port);

// "environment", "profile" or "default".
const char* ComMappingSourceName(ComMappingSource source);

// The environment variable and the profile entry of COM `port`: "VRQ_COM3", "COM3".
std::string ComEnvironmentVariable(int port);
std::string ComProfileEntry(int port);

// Installs the profile lookup: given "COM3" it returns the configured path or
// the empty text. An empty function removes it.
void SetComPortProfileLookup(std::function<std::string(const std::string& entry)> lookup);
