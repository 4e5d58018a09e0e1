/*
 * Implements the diff command. It takes the expected values from the command itself or, when it
 * holds none, from the settings file at its path. It then reads back from the camera the rows a
 * full write sends and reports each difference as tab-separated lines or as a JSON result. NameOf
 * and PanelText supply each difference's name and panel texts for both outputs, and
 * NameTheRowsNotCompared lists the rows left out, once per process.
 */
#include "diff_command.h"

#include "camera_model.h"
#include "camera_readback.h"
#include "camera_unit.h"
#include "commands.h"
#include "json_output.h"
#include "options.h"
#include "settings_input.h"
#include "user_notifier.h"
#include "value_text.h"

#include <mutex>

namespace {

std::string NameOf(const CCameraUnit& camera, int index) {
    std::string name;
    camera.GetName(index, name);
    return name;
}

std::optional<std::string> PanelText(const CCameraUnit& camera, int index, std::int32_t value) {
    return ParameterValueText(camera, camera.Model(), index, value);
}

// Once per run, however many cameras are compared.
void NameTheRowsNotCompared(const CCameraUnit& camera) {
    // call_once prints the list once even when several cameras run diff on their own threads; the
    // names come from the camera of the first call.
    static std::once_flag once;
    std::call_once(once, [&camera] {
        std::string list;
        for (int index : RowsNotReadBack(camera)) {
            // Example: rows 3 and 7 give "3 <name>, 7 <name>"; the separator is added only before
            // entries after the first.
            list += (list.empty() ? "" : ", ") + std::to_string(index) + " " +
                    NameOf(camera, index);
        }
        if (!list.empty()) {
            std::fprintf(stderr, "vrqctl: not compared (cannot be read back): %s\n",
                         list.c_str());
        }
    });
}

void PrintLines(const CCameraUnit& camera, const std::vector<ValueDifference>& differences,
                std::FILE* out) {
    for (const ValueDifference& difference : differences) {
        std::fprintf(out, "%d\t%s\t%d\t%d", difference.index,
                     NameOf(camera, difference.index).c_str(), difference.expected,
                     difference.held);
        const auto fileText = PanelText(camera, difference.index, difference.expected);
        const auto cameraText = PanelText(camera, difference.index, difference.held);
        // The text columns appear only when both values have a panel text, so each line has either
        // four columns or six.
        if (fileText && cameraText) {
            std::fprintf(out, "\t%s\t%s", fileText->c_str(), cameraText->c_str());
        }
        std::fputc('\n', out);
    }
}

// {"model": ..., "file": ..., "differences": [{"index", "name", "fileValue",
// "cameraValue" and, where the panel shows a unit, "fileText", "cameraText"}]}
Json DifferencesJson(const CCameraUnit& camera, const std::string& path,
                     const std::vector<ValueDifference>& differences) {
    Json list = Json::array();
    for (const ValueDifference& difference : differences) {
        Json entry = {{"index", difference.index},
                      {"name", NameOf(camera, difference.index)},
                      {"fileValue", difference.expected},
                      {"cameraValue", difference.held}};
        const auto fileText = PanelText(camera, difference.index, difference.expected);
        const auto cameraText = PanelText(camera, difference.index, difference.held);
        // As in the plain lines, both texts or neither, so the two members always come together.
        if (fileText && cameraText) {
            entry["fileText"] = *fileText;
            entry["cameraText"] = *cameraText;
        }
        list.push_back(std::move(entry));
    }
    return {{"model", ModelDisplayName(camera.Model())}, {"file", path}, {"differences", list}};
}

} // namespace

CommandOutcome RunDiff(const Command& command, CCameraUnit& camera, std::FILE* out) {
    std::vector<std::int32_t> values = command.values;
    if (values.empty()) {
        const Result<SettingsInput, SettingsInputError> input = ReadSettingsInput(command.path);
        if (!input) {
            CurrentNotifier().ShowError(input.error().problem, {});
            return CommandOutcome::Failed(kExitFailed, kCodeFile);
        }
        values = input->values;
    }
    NameTheRowsNotCompared(camera);
    std::vector<ValueDifference> differences;
    const auto fileValue = [&](int index) {
        // Values are indexed by parameter index, so they must cover every index compared; each is
        // converted with ToInternal before the comparison.
        return camera.ToInternal(index, values[static_cast<std::size_t>(index)]);
    };
    // A negative result means the read failed; the camera's last error is shown and also returned
    // as the outcome's code.
    if (CompareWithCamera(camera, RowsToCompare(camera, FullWriteRows(camera)), fileValue,
                          differences) < 0) {
        camera.ShowLastError();
        return CommandOutcome::Failed(kExitFailed, camera.LastError());
    }
    // Differences are diff's answer, not a failure: the exit status tells them.
    const int status = differences.empty() ? kExitDone : kExitDiffers;
    if (command.json) {
        // The JSON result carries the same status, so kExitDiffers reaches the caller either way.
        return {status, 0, DifferencesJson(camera, command.path, differences)};
    }
    PrintLines(camera, differences, out);
    return {status, 0, {}};
}
