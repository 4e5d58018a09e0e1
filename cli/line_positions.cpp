/*
 * Runs a line file's positions side by side. PreparePositions gives each position a device choice
 * and a camera unit with its model's table, and refuses the file when two positions reach one
 * camera. IdentifyEveryPosition opens each line and sorts each position into ok, model, replaced
 * or unreachable. StateText, ReportPosition, WorstStatus and CheckStatus then turn the runs into
 * output and an exit status, while each run's PositionNotifier keeps the first error shown for it.
 */
#include "line_positions.h"

#include "ascii_text.h"
#include "camera_answer.h"
#include "camera_model.h"
#include "device_identity.h"
#include "early_failure.h"
#include "model_detection.h"

#include <cstdio>

namespace {

DeviceChoice ChoiceOf(const LineFile::Position& position) {
    // A library wins over a COM number, and a COM number over a device path; COM 0 means none.
    if (!position.library.empty()) {
        return {DeviceChoice::Kind::Library, position.library, 0};
    }
    if (position.com != 0) {
        return {DeviceChoice::Kind::Com, {}, position.com};
    }
    return {DeviceChoice::Kind::Port, position.device, 0};
}

// Opens the position's line and reads the camera's model name and serial number.
void Identify(const Options& options, PositionRun& run) {
    Options own = options.ForDevice(run.device);
    // The position's own baud replaces the one from the command line.
    own.baud = run.position->baud;
    run.connection = std::make_unique<Connection>(*run.camera);
    if (run.connection->Open(own) != kExitDone || ReadModelName(*run.camera, run.modelName) < 0 ||
        ReadSerialNumber(*run.camera, run.serial) < 0) {
        // The camera's last error is shown only when no message has reached this notifier yet.
        if (run.notifier.Message().empty()) {
            run.camera->ShowLastError();
        }
        run.state = PositionState::Unreachable;
        run.code = run.camera->LastError();
    } else if (MatchModelName(run.modelName) != run.position->model) {
        run.state = PositionState::Model;
    } else if (run.position->serial && *run.position->serial != run.serial) {
        run.state = PositionState::Replaced;
    }
}

const char* StateWord(PositionState state) {
    switch (state) {
    case PositionState::Ok:
        return "ok";
    case PositionState::Model:
        return "model";
    case PositionState::Replaced:
        return "replaced";
    case PositionState::Unreachable:
        break;
    }
    return "unreachable";
}

} // namespace

void PositionNotifier::ShowError(const std::string& text, const std::string& detail) {
    // Later errors are dropped, so Message gives the first one.
    if (!m_shown) {
        m_shown = true;
        m_text = text;
        m_detail = detail;
    }
}

std::string PositionNotifier::Message() const {
    return m_detail.empty() ? m_text : m_text + " (" + m_detail + ")";
}

void PositionNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    ShowError(caption + ": " + text, {});
}

std::vector<PositionRun> PreparePositions(const LineFile::Line& line) {
    std::vector<PositionRun> runs(line.positions.size());
    std::vector<DeviceChoice> devices;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].position = &line.positions[i];
        runs[i].device = ChoiceOf(line.positions[i]);
        devices.push_back(runs[i].device);
        // The first position that reaches a camera named before is the one
        // whose line the message shows.
        if (const std::string problem = SameCameraTwiceProblem(devices); !problem.empty()) {
            RefuseFile(LineFile::Located(line, line.positions[i].line, problem));
            // An empty result tells the caller the file was refused; the refusal is already
            // recorded for RefusedEarly.
            return {};
        }
    }
    // Each camera unit gets the table of its position's model.
    for (PositionRun& run : runs) {
        run.camera = std::make_unique<CCameraUnit>();
        run.camera->BuildTable(run.position->model);
        run.camera->ResetAllValues();
    }
    return runs;
}

void IdentifyEveryPosition(const Options& options, std::vector<PositionRun>& runs) {
    OnEveryPosition(runs, [&options](PositionRun& run) { Identify(options, run); });
}

std::string StateText(const PositionRun& run) {
    switch (run.state) {
    case PositionState::Ok:
        return "ok";
    case PositionState::Model:
        return "model (the line file names " + ModelDisplayName(run.position->model) + ")";
    case PositionState::Replaced:
        return "replaced (the line file names serial number " + *run.position->serial + ")";
    case PositionState::Unreachable:
        return "unreachable (error " + std::to_string(run.code) + ": " + run.notifier.Message() +
               ")";
    }
    return {};
}

void ReportPosition(const PositionRun& run, bool json, const std::string& columns,
                    const Json& details) {
    const bool reached = run.state != PositionState::Unreachable;
    if (!json) {
        std::printf("%s\t%s\t%s\t%s\t%s\n", run.position->name.c_str(), run.device.Name().c_str(),
                    reached ? Printable(run.modelName).c_str() : "-",
                    reached ? Printable(run.serial).c_str() : "-", columns.c_str());
        return;
    }
    // A reached camera with a nonzero code, such as after a failed save, is also answered as a
    // failure.
    if (!reached || run.code != 0) {
        PrintAnswer(CameraAnswer(run.device.Name(), run.notifier.Failure(run.code),
                                 Json{{"position", run.position->name}}));
        return;
    }
    Json result = {{"position", run.position->name},
                   {"model", Printable(run.modelName)},
                   {"serial", Printable(run.serial)},
                   {"state", StateWord(run.state)}};
    // update lets the command's details add members after the four identity members, or replace
    // one of the same name.
    result.update(details);
    PrintAnswer(CameraAnswer(run.device.Name(), result));
}

int WorstStatus(const std::vector<PositionRun>& runs) {
    int status = kExitDone;
    for (const PositionRun& run : runs) {
        // A failure outranks everything and ends the scan; otherwise the last status that is not
        // done, such as kExitDiffers, wins.
        if (run.status == kExitFailed) {
            return kExitFailed;
        }
        if (run.status != kExitDone) {
            status = run.status;
        }
    }
    return status;
}

int CheckStatus(const std::vector<PositionRun>& runs, bool acceptReplacement) {
    int status = kExitDone;
    for (const PositionRun& run : runs) {
        if (run.state == PositionState::Unreachable) {
            return kExitFailed;
        }
        // With acceptReplacement, a replaced camera counts as ok.
        const bool accepted = acceptReplacement && run.state == PositionState::Replaced;
        if (run.state != PositionState::Ok && !accepted) {
            status = kExitDiffers;
        }
    }
    return status;
}
