#pragma once

#include "json_output.h"

#include <string>

// `vrqctl ports`: COM 1 to 10 with the device each maps to and where that
// mapping comes from, then the serial devices present. The COM mapping must
// already see the user's profile.
std::string PortsText();
Json PortsJson();
