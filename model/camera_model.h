#pragma once

#include <string>

// Index 0 to 6 of the connected camera model, set by the communication
// selection dialog before the parameter table is built.
extern int CameraModel;

inline constexpr int kModelCount = 7;

// "VR-Q410PLK/SLK" and the others; the empty text for an index outside 0 to 6.
std::string ModelDisplayName(int model);

// Models 4 to 6: accelerated readout and the finer gain scale.
bool HasAcceleratedReadout(int model);
// Models 1 to 3: the "RESET CONTROL" trigger mode.
bool HasResetControl(int model);
