#pragma once

#include <functional>
#include <string>

// Where "COM n" lives on this machine: the environment variable VRQ_COM<n>,
// else the per-user profile's "Ports" entry "COM<n>" (through the lookup that
// the application installs), else /dev/ttyS<n-1>.
std::string ComDevicePath(int port);

// Installs the profile lookup: given "COM3" it returns the configured path or
// the empty text. An empty function removes it.
void SetComPortProfileLookup(std::function<std::string(const std::string& entry)> lookup);
