#pragma once

#include "audit_record.h"

#include <string>

class CCameraUnit;

// The audit record of a write to `camera`: the camera's device, model and
// serial number where known, and `action` (see AuditRecord).
AuditRecord CameraWriteRecord(const CCameraUnit& camera, const std::string& action);

// The parameter at `index` with `value`, under the camera's name for it.
AuditRecord::Parameter RecordedParameter(const CCameraUnit& camera, int index, int value);

// The serial number the camera's stored values hold (two characters a
// register, the first in the low byte, up to a zero byte).
std::string StoredSerialNumber(const CCameraUnit& camera);

// Stores the camera's last error in the record when `result` is a failure.
void RecordResult(AuditRecord& record, const CCameraUnit& camera, int result);

// Whether a raw message changes the camera: everything but a register read
// (fourteen hexadecimal digits, FF as the second byte, bit 7 of the command set).
bool MessageWrites(const std::string& text);
