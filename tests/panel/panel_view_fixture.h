#pragma once

#include "camera_model.h"
#include "camera_panel_document.h"
#include "camera_unit.h"
#include "expected_traffic.h"
#include "gui_notifier.h"
#include "profile_store.h"
#include "pty_camera.h"
#include "scripted_prompts.h"
#include "template_form.h"
#include "vrqxxslk_view.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The panel as the application shows it: a real view over the panel's own
// document, theCamera on COM 1, which is a simulated camera's pty (or no
// camera at all), the core's errors and the panel's boxes recorded in one
// list, the profile in a temporary folder that is also the current folder.
class PanelView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::getcwd(savedDirectory, sizeof savedDirectory), savedDirectory);
        ASSERT_EQ(::chdir(folder.path().toLocal8Bit().constData()), 0);
        previousNotifier = InstallNotifier(&notifier);
        profile = std::make_unique<ProfileStore>(ProfilePath());
    }

    void TearDown() override {
        if (view) {
            document.RemoveView(view.get());
        }
        view.reset();
        theCamera.Close();
        camera.reset();
        unsetenv("VRQ_COM1");
        InstallNotifier(previousNotifier);
        ASSERT_EQ(::chdir(savedDirectory), 0);
    }

    std::string ProfilePath() const { return folder.filePath("profile.ini").toStdString(); }

    // The table and defaults of `model`; `before` may change stored values
    // before the view's initial update.
    void Open(int model, bool withCamera = true, const std::function<void()>& before = {}) {
        CameraModel = model;
        theCamera.BuildTable(model);
        theCamera.ResetAllValues();
        if (withCamera) {
            camera = PtyCamera::Start(model).value();
            setenv("VRQ_COM1", camera->SlavePath().c_str(), 1);
            ASSERT_EQ(theCamera.OpenComLink(1, 9600), 0);
        }
        if (before) {
            before();
        }
        view = std::make_unique<CVRQXXSLKView>(document, *profile);
        document.AddView(view.get());
        view->OnInitialUpdate();
        view->show();
    }

    TemplateForm& Form() { return view->Form(); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(Form().Control(id)); }
    void Click(int id) { QTest::mouseClick(Form().Control(id), Qt::LeftButton); }

    void SetFaults(const std::function<void(FaultSet&)>& change) {
        FaultSet faults;
        change(faults);
        camera->SetFaults(faults);
    }

    std::vector<std::string> Received() const { return camera->ReceivedMessages(); }
    void ClearReceived() { camera->ClearReceived(); }

    // The register message a write of `value` to parameter `index` puts on
    // the wire (the parameter area, value bytes most significant first).
    static std::string Write(int index, int value) {
        const ParamEntry& row = theCamera.Entry(index);
        return "01FF" + traffic::Hex(row.writeCommand) + traffic::Hex(row.address) +
               traffic::WireValue(row, value);
    }
    static std::string Read(int index) {
        const ParamEntry& row = theCamera.Entry(index);
        return "01FF" + traffic::Hex(row.readCommand) + traffic::Hex(row.address) + "000000";
    }

    std::vector<std::string> BoxTexts() const { return prompts.Texts(); }

    static constexpr const char* kTimeOut =
        "ERROR - Communication time out detected.\nCheck the connection.";

    QTemporaryDir folder;
    char savedDirectory[4096] = {};
    ScriptedPrompts prompts;
    GuiNotifier notifier;
    UserNotifier* previousNotifier = nullptr;
    std::unique_ptr<ProfileStore> profile;
    CameraPanelDocument document;
    std::unique_ptr<PtyCamera> camera;
    std::unique_ptr<CVRQXXSLKView> view;
};
