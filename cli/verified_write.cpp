/*
 * Ends a full write. A failure names the parameters the camera acknowledged before it; a success
 * with verify copies the values the table holds, reads the acknowledged rows back through
 * CompareWithCamera and lists each difference. The read-back draws a progress bar only when the
 * current notifier is a StderrNotifier.
 */
#include "verified_write.h"

#include "camera_readback.h"
#include "camera_unit.h"
#include "options.h"
#include "stderr_notifier.h"
#include "user_notifier.h"

#include <string>
#include <vector>

namespace {

std::string NameOf(const CCameraUnit& camera, int index) {
    std::string name;
    camera.GetName(index, name);
    return std::to_string(index) + " " + name;
}

void NameTheAcknowledged(const CCameraUnit& camera) {
    const std::vector<int>& rows = camera.AcknowledgedRows();
    std::string list;
    for (int index : rows) {
        // Joined into one line, as "3 NAME = 100, 7 NAME = 5", shown as the detail of the error.
        list += (list.empty() ? "" : ", ") + NameOf(camera, index) + " = " +
                std::to_string(camera.GetValue(index, false));
    }
    CurrentNotifier().ShowError(
        rows.empty() ? "The camera acknowledged no parameter before the failure."
                     : "The camera acknowledged " + std::to_string(rows.size()) +
                           " parameters before the failure:",
        list);
}

} // namespace

int FinishFullWrite(CCameraUnit& camera, int status, bool verify, bool progress) {
    // A failed write still reports which parameters got through, and keeps the failure status it
    // was given.
    if (status != kExitDone) {
        NameTheAcknowledged(camera);
        return status;
    }
    if (!verify) {
        return kExitDone;
    }
    // The values the table holds after the write, taken by index; the lambda below hands them to
    // the comparison.
    std::vector<std::int32_t> written(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        written[static_cast<std::size_t>(index)] = camera.GetValue(index, false);
    }
    const std::vector<int> rows = RowsToCompare(camera, camera.AcknowledgedRows());
    // Only the stderr notifier can draw a bar; with any other notifier the read-back runs without
    // one.
    auto* notifier = dynamic_cast<StderrNotifier*>(&CurrentNotifier());
    if (notifier) {
        notifier->BeginProgress("verify", static_cast<int>(rows.size()), progress);
    }
    std::vector<ValueDifference> differences;
    const int read = CompareWithCamera(
        camera, rows, [&written](int index) { return written[static_cast<std::size_t>(index)]; },
        differences);
    // The bar is erased before any message below takes its line.
    if (notifier) {
        notifier->EndProgress();
    }
    // A negative count means the read-back itself failed, which is reported as a failure, not as a
    // difference.
    if (read < 0) {
        camera.ShowLastError();
        return kExitFailed;
    }
    if (differences.empty()) {
        return kExitDone;
    }
    std::string list;
    for (const ValueDifference& difference : differences) {
        // Each difference on its own indented line, as "10 GAIN: written 462, read 460".
        list += (list.empty() ? "" : "\n  ") + NameOf(camera, difference.index) + ": written " +
                std::to_string(difference.expected) + ", read " +
                std::to_string(difference.held);
    }
    CurrentNotifier().ShowError("The camera does not hold every value written:", list);
    return kExitDiffers;
}
