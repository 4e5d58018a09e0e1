/*
 * Turns error codes into display text and passes it to the current notifier. Codes map to string
 * resource ids, and the message is framed by the error frame string.
 */
#include "error_text.h"

#include "error_codes.h"
#include "error_state.h"
#include "string_ids.h"
#include "string_table.h"
#include "user_notifier.h"

int ErrorStringId(int code) {
    // Negative and too-large codes share the message of ErrSoftware.
    if (code < 0 || code > kLastErrorCode) {
        code = ErrSoftware;
    }
    // 62127 is the "ERROR - %1" frame, so the last two codes sit one id further on.
    return code <= ErrChecksum ? 62101 + code : 62102 + code;
}

std::string ErrorMessage(int code) {
    return FormatString(StringId::kErrorFrame, LoadString(ErrorStringId(code)));
}

void ShowLastError(const CErrorState& errors) {
    const std::string text = ErrorMessage(errors.LastError());
    // A stored detail always wins. Only a bare time-out is given the failure place instead.
    if (errors.LastErrorDetail().empty() && errors.LastError() == ErrTimeout) {
        if (const std::string place = errors.FailurePlace(); !place.empty()) {
            CurrentNotifier().ShowError(text, "No answer on " + place);
            return;
        }
    }
    CurrentNotifier().ShowError(text, errors.LastErrorDetail());
}

void ShowBoardStatus(int initStatus) {
    // A status of 0 shows no message.
    if (initStatus < 0) {
        CurrentNotifier().ShowBoardMessage("Board Open Error", "Error");
    } else if (initStatus > 0) {
        CurrentNotifier().ShowBoardMessage("Board Open Warning", "Warning");
    }
}
