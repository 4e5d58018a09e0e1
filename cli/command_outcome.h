#pragma once

#include "json_output.h"
#include "options.h"

#include <string>

// vrqctl's own failure codes, above the camera unit's numbered codes (1 to
// 27), so that a script tells a wrong command from a camera's failure.
inline constexpr int kCodeCommandLine = 100; // the command line or a batch line is wrong
inline constexpr int kCodeFile = 101;        // a file cannot be read or written, or is damaged
inline constexpr int kCodeModel = 102;       // the camera's model is unknown, or models differ
inline constexpr int kCodeSystem = 103;      // the system refused a thread or memory
inline constexpr int kCodeNotHeld = 104;     // a value written was not read back from the camera

// What one command did on one camera. After a failure `code` is the camera
// unit's error code or one of vrqctl's own; the text was shown already.
struct CommandOutcome {
    int status = kExitDone;
    int code = 0;
    // With --json: the command's result; after a failure, what the error
    // object carries beside its code and message (or null).
    Json result;

    // diff's differences end vrqctl with kExitDiffers, yet the comparison
    // itself succeeded: its result holds them. A failure always has a code.
    bool Ok() const { return status == kExitDone || (status == kExitDiffers && code == 0); }

    static CommandOutcome Failed(int status, int code, Json details = {}) {
        return {status, code, std::move(details)};
    }
};

// A failure as a --json answer reports it: the code, the text that was shown
// and the system's reason where one is known.
struct CameraError {
    int code = 0;
    std::string message;
    std::string detail;
};

// The first failure shown through a notifier since the last Take, kept for
// the --json answer.
class ShownFailure {
public:
    void Note(const std::string& message, const std::string& detail) {
        if (!m_noted) {
            m_message = message;
            m_detail = detail;
            m_noted = true;
        }
    }
    // The noted failure with `code`, forgotten here.
    CameraError Take(int code) {
        CameraError failure{code, std::move(m_message), std::move(m_detail)};
        *this = {};
        return failure;
    }

private:
    bool m_noted = false;
    std::string m_message;
    std::string m_detail;
};
