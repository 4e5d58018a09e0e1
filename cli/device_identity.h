#pragma once

#include "options.h"

#include <string>
#include <vector>

// Where `device` leads, the same for two choices that reach one camera: a
// local path with its links followed (a COM number through its mapping), a
// network line by host and port whatever its protocol, a library by the
// file that would be loaded.
std::string DeviceIdentity(const DeviceChoice& device);

// Empty, or what to tell the user when two of `devices` reach the same
// camera: two links driving one camera at once would mix their exchanges.
std::string SameCameraTwiceProblem(const std::vector<DeviceChoice>& devices);

// Empty, or what is wrong with the first of `devices` whose name cannot lead
// to a line at all (a network URL without its host or port, a COM number out
// of range or mapped to such a URL, an empty path): found before any camera
// is opened, so that no camera is written while another's name is wrong.
std::string MalformedDeviceProblem(const std::vector<DeviceChoice>& devices);
