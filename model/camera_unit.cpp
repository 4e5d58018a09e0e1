/*
 * Wraps camera transfers in two layers: the public calls show status text and error messages to
 * the user, while the Do calls transfer quietly. Each camera write made here, and each message
 * that MessageWrites flags, passes through an AuditedWrite. It may refuse the write before
 * anything is sent; otherwise the write ends in an audit record of what the camera acknowledged
 * and what failed. Register access uses the table row's commands, address and limits, with
 * ToCamera and ToInternal converting values. Reading the last serial register also captures the
 * serial number as the camera reported it.
 */
#include "camera_unit.h"

#include "audit_log.h"
#include "camera_write_record.h"
#include "error_codes.h"
#include "error_text.h"
#include "string_ids.h"
#include "string_table.h"
#include "user_notifier.h"

#include <utility>

CCameraUnit theCamera;

namespace {
constexpr int kMemoryEeprom = 0x01;
constexpr int kFixedByte = 0xFF;
// The serial number spans four registers starting at Param::SerialNumber, so reading the fourth
// one completes it.
constexpr int kLastSerialRegister = Param::SerialNumber + 3;
} // namespace

std::string CCameraUnit::ErrorMessage() const {
    return ::ErrorMessage(LastError());
}

void CCameraUnit::ShowLastError() const {
    ::ShowLastError(*this);
}

// Passes the result through unchanged, showing the last error only when the result is negative.
int CCameraUnit::ShownOnFailure(int result) const {
    if (result < 0) {
        ShowLastError();
    }
    return result;
}

void CCameraUnit::ShowProgress(int index, int textId) const {
    UserNotifier& notifier = CurrentNotifier();
    // Without a main window, no status text is set.
    if (!notifier.HasMainWindow()) {
        return;
    }
    std::string name;
    GetName(index, name);
    notifier.SetStatusText(FormatString(textId, name));
}

int CCameraUnit::OpenComLink(int port, int baud) {
    return ShownOnFailure(OpenComPort(port, baud));
}

int CCameraUnit::OpenLibraryLink(const std::string& path) {
    const int opened = OpenLibrary(path);
    // The board status is shown whether or not the open succeeded, before any error is shown.
    ShowBoardStatus(LibraryInitStatus());
    return ShownOnFailure(opened);
}

int CCameraUnit::WriteParameter(int index, int value) {
    ShowProgress(index, StringId::kSending);
    return ShownOnFailure(DoWriteParameter(index, value));
}

int CCameraUnit::ReadParameter(int index) {
    ShowProgress(index, StringId::kUploading);
    return ShownOnFailure(DoReadParameter(index));
}

int CCameraUnit::WriteAllParameters() {
    return ShownOnFailure(WriteAllRows(CurrentNotifier().ShowsRowProgress()));
}

int CCameraUnit::ReadAllParameters() {
    return ShownOnFailure(ReadAllRows(CurrentNotifier().ShowsRowProgress()));
}

int CCameraUnit::DoWriteParameter(int index, int value) {
    AuditedWrite audit;
    // A refusal means nothing is sent and nothing is recorded.
    if (!audit.Refusal().empty()) {
        return RefuseUnrecorded(audit.Refusal());
    }
    const int result = WriteOneParameter(index, value);
    // The record is built after the write, so it shows the outcome: an acknowledged parameter on
    // success, or the failed one otherwise.
    AuditRecord record = CameraWriteRecord(*this, "parameter");
    if (result >= 0) {
        record.parameters.push_back(RecordedParameter(*this, index, value));
    } else {
        record.failed = RecordedParameter(*this, index, value);
    }
    RecordResult(record, *this, result);
    KeepRecord(audit, record);
    return result;
}

int CCameraUnit::WriteOneParameter(int index, int value) {
    const ParamEntry& row = Entry(index);
    if (WriteRegister(kMemoryEeprom, kFixedByte, row.writeCommand, row.address, row.minimum,
                      row.maximum, ToCamera(index, value)) < 0) {
        // Any register failure becomes ErrSoftware, and the value held for the row stays
        // unchanged.
        return SetError(ErrSoftware);
    }
    // The held value changes only after the camera accepted the write.
    return SetValue(index, value, false);
}

int CCameraUnit::DoReadParameter(int index) {
    const ParamEntry& row = Entry(index);
    if (!(row.flags & kParamReadable)) {
        // An unreadable row is treated as read successfully and keeps its held value.
        return 0;
    }
    int value = 0;
    if (ReadRegister(kMemoryEeprom, kFixedByte, row.readCommand, row.address, row.minimum,
                     row.maximum, value) < 0) {
        return SetError(ErrSoftware);
    }
    // The result of SetValue becomes the read's result.
    const int changed = SetValue(index, ToInternal(index, value), false);
    // Its last register completes the serial number: what the camera said,
    // whatever a settings file later stores in its place.
    if (index == kLastSerialRegister) {
        m_serialNumberRead = StoredSerialNumber(*this);
    }
    return changed;
}

int CCameraUnit::DoWriteAll() {
    return WriteAllRows(false);
}

int CCameraUnit::DoReadAll() {
    return ReadAllRows(false);
}

// The long operations report how far they are; where the notifier asks for
// it, each row's transfer puts its progress text into the status bar as a
// single one does.
//
// The whole write is one record of the audit log, naming every parameter the
// camera acknowledged, and the one that failed.
int CCameraUnit::WriteAllRows(bool showTexts) {
    // The operation is named "load" when NoteLoadedFile ran first, and "write-all" otherwise. The
    // exchanges clear both fields, so the file applies to this one write even if it is refused.
    AuditRecord record = CameraWriteRecord(*this, m_loadedFile.empty() ? "write-all" : "load");
    record.file = std::exchange(m_loadedFile, {});
    record.fileSha256 = std::exchange(m_loadedFileSha256, {});
    // Cleared before the refusal check, so a refused write leaves no acknowledged rows.
    m_acknowledgedRows.clear();
    AuditedWrite audit;
    if (!audit.Refusal().empty()) {
        return RefuseUnrecorded(audit.Refusal());
    }
    const int total = CountRows(kParamWriteAll);
    int done = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (!(Entry(index).flags & kParamWriteAll)) {
            continue;
        }
        if (showTexts) {
            ShowProgress(index, StringId::kSending);
        }
        // Sends the values the unit currently holds for the full-write rows, in index order.
        const int value = GetValue(index, false);
        if (WriteOneParameter(index, value) < 0) {
            // Stops at the first failure. Rows already sent stay listed; if the third of ten rows
            // fails, two are recorded as acknowledged and the third as failed.
            const int result = SetError(ErrSoftware);
            record.failed = RecordedParameter(*this, index, value);
            RecordResult(record, *this, result);
            KeepRecord(audit, record);
            return result;
        }
        record.parameters.push_back(RecordedParameter(*this, index, value));
        m_acknowledgedRows.push_back(index);
        CurrentNotifier().SetProgress(++done, total);
    }
    KeepRecord(audit, record);
    return 0;
}

int CCameraUnit::SendMessage(const std::string& text) {
    // A message that MessageWrites does not flag goes out without an audit record, and without a
    // refusal check.
    if (!MessageWrites(text)) {
        return Send(text.c_str());
    }
    AuditedWrite audit;
    if (!audit.Refusal().empty()) {
        return RefuseUnrecorded(audit.Refusal());
    }
    const int result = Send(text.c_str());
    AuditRecord record = CameraWriteRecord(*this, "message");
    record.message = text;
    RecordResult(record, *this, result);
    KeepRecord(audit, record);
    return result;
}

int CCameraUnit::SendReceiveMessage(const std::string& text, char* reply) {
    if (!MessageWrites(text)) {
        return SendReceive(text.c_str(), reply);
    }
    AuditedWrite audit;
    if (!audit.Refusal().empty()) {
        return RefuseUnrecorded(audit.Refusal());
    }
    const int result = SendReceive(text.c_str(), reply);
    AuditRecord record = CameraWriteRecord(*this, "message");
    record.message = text;
    RecordResult(record, *this, result);
    KeepRecord(audit, record);
    return result;
}

std::string CCameraUnit::DeviceName() const {
    // Falls back to FailurePlace while no device name is set.
    return m_deviceName.empty() ? FailurePlace() : m_deviceName;
}

void CCameraUnit::NoteLoadedFile(std::string path, std::string sha256) {
    m_loadedFile = std::move(path);
    m_loadedFileSha256 = std::move(sha256);
}

int CCameraUnit::RefuseUnrecorded(const std::string& reason) {
    // Resets the error state first, then records ErrSoftware with the refusal reason.
    SetError(ErrNone);
    return SetError(ErrSoftware, reason);
}

// The write has been made; a record that could not be kept is told, but
// does not undo it.
void CCameraUnit::KeepRecord(AuditedWrite& audit, const AuditRecord& record) const {
    std::string error;
    if (!audit.Record(record, error)) {
        CurrentNotifier().ShowError("The write to the camera was made, but not recorded.",
                                    error);
    }
}

// Every row goes through DoReadParameter, which returns at once for unreadable rows; progress
// counts only readable rows. Success returns 1, where WriteAllRows returns 0.
int CCameraUnit::ReadAllRows(bool showTexts) {
    const int total = CountRows(kParamReadable);
    int done = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (showTexts && (Entry(index).flags & kParamReadable)) {
            ShowProgress(index, StringId::kUploading);
        }
        if (DoReadParameter(index) < 0) {
            return SetError(ErrSoftware);
        }
        if (Entry(index).flags & kParamReadable) {
            CurrentNotifier().SetProgress(++done, total);
        }
    }
    return 1;
}

// Counts the rows carrying any bit of `flag`; this gives the progress totals for the full read and
// write.
int CCameraUnit::CountRows(unsigned flag) const {
    int count = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (Entry(index).flags & flag) {
            ++count;
        }
    }
    return count;
}
