#pragma once

// The whole application started as a user starts it, answering the
// communication dialog through its real widgets, against a simulated camera
// on COM 1 (a real pty) or the simulator's Camera Link library; the profile in
// a temporary folder; every box and file prompt answered and recorded.

#include "camera_model.h"
#include "camera_unit.h"
#include "comm_select_dlg.h"
#include "document_manager.h"
#include "expected_traffic.h"
#include "main_frame.h"
#include "pane_status_bar.h"
#include "profile_store.h"
#include "pty_camera.h"
#include "remote_app.h"
#include "scripted_prompts.h"
#include "settings_file.h"
#include "template_form.h"
#include "vrqxxlk_doc.h"
#include "vrqxxslk_view.h"
#include "widget_driving.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace app_test {

using namespace widget_test;

// The camera type buttons' model: button 0 ("VR-Q440PLK/SLK") is model 4.
inline constexpr int kDefaultModel = 4;

// Clicks `ids` in the communication dialog, in order, then OPEN.
inline std::function<void(CCommSelectDlg&)> Choose(std::vector<int> ids) {
    return [ids](CCommSelectDlg& dialog) {
        for (int id : ids) {
            Click(dialog.Form().Control(id));
        }
        Click(dialog.Form().Control(CCommSelectDlg::kOpen));
    };
}

// COM `port` (1 to 10) at the baud-rate button `baudIndex`.
inline std::function<void(CCommSelectDlg&)> ChooseCom(int port, int baudIndex = 0) {
    return Choose({CCommSelectDlg::kCom1 + port - 1, CCommSelectDlg::kBaud9600 + baudIndex});
}

// "Other Factory" with `path` typed into the path box.
inline std::function<void(CCommSelectDlg&)> ChooseLibraryFile(std::string path) {
    return [path](CCommSelectDlg& dialog) {
        Click(dialog.Form().Control(CCommSelectDlg::kOtherFactory));
        Type(dialog.Form().Control(CCommSelectDlg::kLibraryPath), QString::fromStdString(path));
        Click(dialog.Form().Control(CCommSelectDlg::kOpen));
    };
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AppTest : public testing::Test {
protected:
    // The simulator's library plays the model that the dialog chooses
    // unless a test clicks another camera type.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        setenv("CLSERSIM_MODEL", std::to_string(kDefaultModel).c_str(), 1);
    }

    void TearDown() override {
        theApp.ExitInstance();
        unsetenv("VRQ_COM1");
        unsetenv("CLSERSIM_LOG");
        unsetenv("CLSERSIM_MODEL");
    }

    // A simulated camera of `model` on COM 1.
    void MakeCamera(int model = kDefaultModel) {
        camera = PtyCamera::Start(model).value();
        setenv("VRQ_COM1", camera->SlavePath().c_str(), 1);
    }

    // theCamera's table and defaults for `model`, as start-up will build them,
    // to prepare files and registers with before start-up.
    static void BuildTableFor(int model = kDefaultModel) {
        CameraModel = model;
        theCamera.BuildTable(model);
        theCamera.ResetAllValues();
    }

    // Runs start-up with the dialog answered by `answer`.
    bool Start(std::function<void(CCommSelectDlg&)> answer, std::vector<std::string> arguments = {},
               std::string executable = "/usr/bin/vrq-remote") {
        StartupOptions options;
        options.executablePath = std::move(executable);
        options.arguments = std::move(arguments);
        options.profilePath = ProfilePath();
        options.answerCommDialog = [answer](CCommSelectDlg& dialog) {
            answer(dialog);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the communication dialog was left open";
                dialog.EndDialog(2);
            }
        };
        return theApp.InitInstance(options);
    }

    // Start-up on COM 1 with a camera there, the first read done and the
    // traffic cleared.
    void StartOnCom1(std::string executable = "/usr/bin/vrq-remote") {
        MakeCamera();
        ASSERT_TRUE(Start(ChooseCom(1), {}, std::move(executable)));
        ASSERT_EQ(camera->ReceivedMessages(), traffic::ReadAll(theCamera));
        camera->ClearReceived();
        prompts.messages.clear();
    }

    // The simulator's Camera Link library, logging what it accepts.
    std::string UseLibraryLog() {
        const std::string log = Path("clsersim.log");
        setenv("CLSERSIM_LOG", log.c_str(), 1);
        return log;
    }

    std::string Path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string ProfilePath() const { return Path("profile.ini"); }

    // A settings file of `values` (all 129) or of raw bytes.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string WriteSettings(const std::string& name, const std::vector<std::int32_t>& values) {
        return WriteFile(name, SettingsFile::Encode(values));
    }

    static std::vector<std::int32_t> CurrentValues() {
        std::vector<std::int32_t> values;
        for (int i = 0; i < kParamCount; ++i) {
            values.push_back(theCamera.GetValue(i, false));
        }
        return values;
    }
    // The current values with the writable rows changed, each to another value
    // in its range, so that a load visibly changes them.
    static std::vector<std::int32_t> OtherValues() {
        std::vector<std::int32_t> values = CurrentValues();
        for (int i = 0; i < kParamCount; ++i) {
            const ParamEntry& row = theCamera.Entry(i);
            if (row.maximum > row.minimum) {
                const int v = values[static_cast<std::size_t>(i)];
                values[static_cast<std::size_t>(i)] = v == row.minimum ? row.maximum : row.minimum;
            }
        }
        return values;
    }

    // The register message of a write of `value` to parameter `index`.
    static std::string WriteMessage(int index, int value) {
        const ParamEntry& row = theCamera.Entry(index);
        return "01FF" + traffic::Hex(row.writeCommand) + traffic::Hex(row.address) +
               traffic::WireValue(row, value);
    }

    CMainFrame& Frame() { return *theApp.MainFrame(); }
    CVRQXXLKDoc& Doc() { return *theApp.Document(); }
    DocumentManager& Documents() { return *theApp.Documents(); }
    CVRQXXSLKView& View() { return *theApp.View(); }
    std::string StatusText() { return Frame().StatusText(); }
    std::string PortPane() { return Frame().StatusPanes().PaneText(59142); }
    std::vector<std::string> Received() const { return camera->ReceivedMessages(); }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    std::unique_ptr<PtyCamera> camera;
};

} // namespace app_test
