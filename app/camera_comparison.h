#pragma once

#include "camera_readback.h"

#include <vector>

class CCameraUnit;

// The document against the camera. The document's values are the camera
// unit's stored values, and reading the camera stores what it reads: both
// functions put the document's values back after their reads, so the panel
// shows what it showed before.

// Reads every row a full write sends that can be read back and lists those
// whose camera value differs from the document's (expected: the document's,
// held: the camera's). Negative when a read failed (not shown).
int CompareDocumentWithCamera(CCameraUnit& camera, std::vector<ValueDifference>& differences);

// Writes the document's value of each of `differences` through the camera
// unit's ordinary parameter write, then reads them back: `left` gets those the
// camera still holds otherwise. Negative when a write or read failed (shown).
int WriteDifferences(CCameraUnit& camera, const std::vector<ValueDifference>& differences,
                     std::vector<ValueDifference>& left);
