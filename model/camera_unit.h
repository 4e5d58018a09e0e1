#pragma once

#include "param_values.h"
#include "serial_link.h"

#include <string>
#include <vector>

class AuditedWrite;
struct AuditRecord;

// The application's one model of the connected camera: the parameter table
// and values joined with the serial link over one error state.
class CCameraUnit : public CParamValues, public CSerialLink {
public:
    CCameraUnit() = default;
    ~CCameraUnit() override = default;

    int OpenComLink(int port, int baud);
    int OpenLibraryLink(const std::string& path);

    // 1 when the stored value changed, 0 when equal, negative on failure
    // (already shown). Both put a progress text into the status bar.
    int WriteParameter(int index, int value);
    int ReadParameter(int index);

    // 0 / 1 on success, negative on failure (already shown).
    int WriteAllParameters();
    int ReadAllParameters();

    // Without progress text and without showing errors.
    int DoWriteParameter(int index, int value);
    int DoReadParameter(int index);
    int DoWriteAll();
    int DoReadAll();

    void ShowProgress(int index, int textId) const;

    // "ERROR - %1" filled with the last error's message, and its error box.
    std::string ErrorMessage() const;
    void ShowLastError() const;
    // Raw messages, as the service tools and vrqctl raw send them; a message
    // that may change the camera is recorded in the audit log like a
    // parameter write. The link's Send and SendReceive otherwise.
    int SendMessage(const std::string& text);
    int SendReceiveMessage(const std::string& text, char* reply);

    // The device the camera is reached on, for the audit log: the name the
    // program opened it by, else the link's own device path.
    void SetDeviceName(std::string name) { m_deviceName = std::move(name); }
    std::string DeviceName() const;

    // The next full write sends the values of this settings file (its path
    // and the SHA-256 of its bytes), and is recorded as a load of it.
    void NoteLoadedFile(std::string path, std::string sha256);

    // The serial number last read from the camera; empty before.
    const std::string& SerialNumberRead() const { return m_serialNumberRead; }

    // The rows the camera acknowledged in the last full write, in order: all
    // of them after a success, those before the failure after a failure.
    const std::vector<int>& AcknowledgedRows() const { return m_acknowledgedRows; }

private:
    int ShownOnFailure(int result) const;
    int WriteAllRows(bool showTexts);
    int ReadAllRows(bool showTexts);
    // The rows whose flags include `flag`.
    int CountRows(unsigned flag) const;
    int WriteOneParameter(int index, int value);
    // Fails with the audit log's reason: nothing was sent.
    int RefuseUnrecorded(const std::string& reason);
    void KeepRecord(AuditedWrite& audit, const AuditRecord& record) const;

    std::string m_deviceName;
    std::string m_loadedFile;
    std::string m_loadedFileSha256;
    std::vector<int> m_acknowledgedRows;
    std::string m_serialNumberRead;
};

extern CCameraUnit theCamera;
