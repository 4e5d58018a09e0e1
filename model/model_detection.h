#pragma once

#include <string>

class CCameraUnit;

// The model whose display name `name` is, letter case ignored: the whole
// display name ("VR-Q410PLK/SLK"), the part before "/" ("VR-Q410PLK"), or
// that part with "SLK" in place of "PLK" ("VR-Q410SLK"). Surrounding blanks
// do not count. -1 for any other name.
int MatchModelName(const std::string& name);

// The text the identity area's parameters `first` to `first + count - 1`
// hold (two characters each, the first in the low byte; a zero byte ends
// it), from the stored values.
std::string StoredIdentityText(const CCameraUnit& unit, int first, int count);

// The model name as the camera's identity area holds it (parameters 35 to
// 42, two characters each, the first in the low byte; a zero byte ends it),
// from the stored values.
std::string StoredModelName(const CCameraUnit& unit);

// Reads parameters 35 to 42 from the camera, without progress texts and
// without showing a failure, and gives the name they hold. 0, or the negative
// error code of the first failed read (the camera unit's error state has it).
int ReadModelName(CCameraUnit& unit, std::string& name);

// Reads parameters 43 to 46 as ReadModelName reads the model name and gives
// the serial number they hold.
int ReadSerialNumber(CCameraUnit& unit, std::string& serial);
