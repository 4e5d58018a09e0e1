#include "error_state.h"

#include "error_codes.h"

// A failure with no more specific cause on record still fails: it records
// its own code rather than return the 0 of "no error".
bool CErrorState::Records(int code) const {
    return code != ErrSoftware || m_nLastError == 0;
}

int CErrorState::SetError(int code) {
    if (Records(code)) {
        m_nLastError = code;
        m_strDetail.clear();
    }
    return -m_nLastError;
}

int CErrorState::SetError(int code, std::string detail) {
    const bool records = Records(code);
    const int result = SetError(code);
    if (records) {
        m_strDetail = std::move(detail);
    }
    return result;
}
