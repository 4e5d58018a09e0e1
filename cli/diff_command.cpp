#include "diff_command.h"

#include "camera_model.h"
#include "camera_readback.h"
#include "camera_unit.h"
#include "commands.h"
#include "json_writer.h"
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
    return ParameterValueText(camera, CameraModel, index, value);
}

// Once per run, however many cameras are compared.
void NameTheRowsNotCompared(const CCameraUnit& camera) {
    static std::once_flag once;
    std::call_once(once, [&camera] {
        std::string list;
        for (int index : RowsNotReadBack(camera)) {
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
        if (fileText && cameraText) {
            std::fprintf(out, "\t%s\t%s", fileText->c_str(), cameraText->c_str());
        }
        std::fputc('\n', out);
    }
}

// {"file": ..., "differences": [{"index", "name", "fileValue", "cameraValue"
// and, where the panel shows a unit, "fileText", "cameraText"}]}
void PrintJson(const CCameraUnit& camera, const std::string& path,
               const std::vector<ValueDifference>& differences, std::FILE* out) {
    JsonWriter json;
    json.BeginObject().Key("file").String(path).Key("differences").BeginArray();
    for (const ValueDifference& difference : differences) {
        json.BeginObject().Key("index").Integer(difference.index);
        json.Key("name").String(NameOf(camera, difference.index));
        json.Key("fileValue").Integer(difference.expected);
        json.Key("cameraValue").Integer(difference.held);
        const auto fileText = PanelText(camera, difference.index, difference.expected);
        const auto cameraText = PanelText(camera, difference.index, difference.held);
        if (fileText && cameraText) {
            json.Key("fileText").String(*fileText).Key("cameraText").String(*cameraText);
        }
        json.EndObject();
    }
    json.EndArray().EndObject();
    std::fprintf(out, "%s\n", json.Text().c_str());
}

} // namespace

int RunDiff(const Command& command, CCameraUnit& camera, std::FILE* out) {
    std::vector<std::int32_t> values = command.values;
    if (values.empty()) {
        const Result<SettingsInput, SettingsInputError> input = ReadSettingsInput(command.path);
        if (!input) {
            CurrentNotifier().ShowError(input.error().problem, {});
            return kExitFailed;
        }
        values = input->values;
    }
    NameTheRowsNotCompared(camera);
    std::vector<ValueDifference> differences;
    const auto fileValue = [&](int index) {
        return camera.ToInternal(index, values[static_cast<std::size_t>(index)]);
    };
    if (CompareWithCamera(camera, RowsToCompare(camera, FullWriteRows(camera)), fileValue,
                          differences) < 0) {
        camera.ShowLastError();
        return kExitFailed;
    }
    if (command.json) {
        PrintJson(camera, command.path, differences, out);
    } else {
        PrintLines(camera, differences, out);
    }
    return differences.empty() ? kExitDone : kExitDiffers;
}
