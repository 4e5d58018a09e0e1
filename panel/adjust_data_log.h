#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

// The adjust-data log: one CSV record per serial number written to a camera,
// in code page 932 with CR LF line ends, below a header line written when the
// file is empty.

enum class AdjustLogStatus {
    Written,
    Busy,       // another process has the file open, or it cannot be opened
    WriteFailed // the record did not reach the file; the file is left as it was
};

struct AdjustLogResult {
    AdjustLogStatus status;
    std::string message; // for the message box captioned PanelText::kAdjustLogCaption
};

// The record's date and time field: "2007. 3. 5 9:7," for 5 March 2007, 09:07.
std::string AdjustLogDateField(const std::tm& localTime);

// "<path> is opend. Please close <path>"
std::string AdjustLogBusyMessage(std::string_view path);

// The time to stamp a record with, now.
std::tm CurrentLocalTime();

// Appends one record to the log at `path` (PanelText::kAdjustLogPath on the
// panel), holding the file exclusively while it writes. `modelName` and
// `serialText` are code page 932 bytes. `sensitivity` gives the record's last
// field; it is called once, only after the file is open and locked, so that
// a busy file costs no camera read. The panel reads the adjust gain afresh in
// it and returns the stored value afterwards: the camera's value when the
// read succeeded, the value held before when it failed.
AdjustLogResult WriteAdjustDataLog(const std::string& path, const std::tm& localTime,
                                   std::string_view modelName, std::string_view serialText,
                                   const std::function<std::int32_t()>& sensitivity);
