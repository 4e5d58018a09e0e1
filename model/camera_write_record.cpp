/*
 * Builds the audit log's account of a camera write: a record naming the device, the model and the
 * serial number last read, each written parameter under its name, and the camera's last error when
 * the write failed. StoredSerialNumber decodes the serial number from the stored register values,
 * and MessageWrites decides whether a raw message must be recorded at all.
 */
#include "camera_write_record.h"

#include "camera_model.h"
#include "camera_unit.h"
#include "error_codes.h"
#include "error_text.h"
#include "string_table.h"

#include <cctype>

namespace {

constexpr int kSerialRegisters = 4;

} // namespace

std::string StoredSerialNumber(const CCameraUnit& camera) {
    std::string serial;
    // Each register holds two characters with the low byte first, so a value of 0x4241 gives "AB";
    // a zero byte in either half ends the text early.
    for (int index = Param::SerialNumber; index < Param::SerialNumber + kSerialRegisters; ++index) {
        const int value = camera.GetValue(index, false);
        for (int shift : {0, 8}) {
            const char c = static_cast<char>((value >> shift) & 0xFF);
            if (c == '\0') {
                return serial;
            }
            serial.push_back(c);
        }
    }
    return serial;
}

AuditRecord CameraWriteRecord(const CCameraUnit& camera, const std::string& action) {
    AuditRecord record;
    record.device = camera.DeviceName();
    record.model = ModelDisplayName(CameraModel);
    record.serial = camera.SerialNumberRead();
    record.action = action;
    return record;
}

AuditRecord::Parameter RecordedParameter(const CCameraUnit& camera, int index, int value) {
    std::string name;
    camera.GetName(index, name);
    return {index, name, value};
}

void RecordResult(AuditRecord& record, const CCameraUnit& camera, int result) {
    // Only a negative result is a failure, so a result of 0 or 1 leaves the error fields as they
    // were.
    if (result >= 0) {
        return;
    }
    record.errorCode = camera.LastError();
    record.errorText = LoadString(ErrorStringId(record.errorCode));
    if (!camera.LastErrorDetail().empty()) {
        record.errorText += " (" + camera.LastErrorDetail() + ")";
    }
}

bool MessageWrites(const std::string& text) {
    // Any message that is not exactly a register message is treated as a write, so an unrecognised
    // message is always recorded.
    if (text.size() != CSerialLink::kRegisterMessageLength) {
        return true;
    }
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    // Characters 2 and 3 are the second byte and characters 4 and 5 are the command; only FF there
    // together with a command that has bit 7 set, such as 0x81, counts as a read.
    const bool fixedByte = (text[2] == 'F' || text[2] == 'f') && (text[3] == 'F' || text[3] == 'f');
    const int command = CSerialLink::HexToInt(text.c_str() + 4, 2);
    return !(fixedByte && (command & 0x80) != 0);
}
