#pragma once

#include <string>

// The last error code of the link and the parameter operations. Shared as a
// virtual base, so the camera unit holds exactly one.
class CErrorState {
public:
    virtual ~CErrorState() = default;

    // Stores `code` unless it is 1 ("failed, keep the more specific cause")
    // and a code is stored already, and returns the negative of the stored
    // code, so a failure never returns 0. A stored code clears any detail.
    int SetError(int code);

    // As SetError, keeping `detail` (the operating system's reason) with the code.
    int SetError(int code, std::string detail);

    int LastError() const { return m_nLastError; }
    const std::string& LastErrorDetail() const { return m_strDetail; }

    // Where the line that failed leads (a device path), for a person; empty
    // when unknown.
    virtual std::string FailurePlace() const { return {}; }

private:
    bool Records(int code) const;

    int m_nLastError = 0;
    std::string m_strDetail;
};
