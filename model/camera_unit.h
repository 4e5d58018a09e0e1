#pragma once

#include "param_values.h"
#include "serial_link.h"

#include <string>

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

private:
    int ShownOnFailure(int result) const;
    int WriteAllRows(bool showTexts);
    int ReadAllRows(bool showTexts);
    // The rows whose flags include `flag`.
    int CountRows(unsigned flag) const;
};

extern CCameraUnit theCamera;
