#pragma once

// What the service dialog tests share: theCamera on a simulated camera, the
// boxes the dialogs show.

#include "camera_model.h"
#include "camera_unit.h"
#include "error_codes.h"
#include "error_text.h"
#include "gui_notifier.h"
#include "pty_camera.h"
#include "scripted_prompts.h"
#include "string_ids.h"
#include "string_table.h"
#include "widget_driving.h"

#include <QTest>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace service_test {

using namespace widget_test;

// The error box of the link for error `code`.
inline std::string ErrorText(int code) {
    return FormatString(StringId::kErrorFrame, LoadString(ErrorStringId(code)));
}

// theCamera on COM 1, which is a simulated camera's pty, with the core's
// errors shown as boxes through recorded prompts.
class CameraDialogTest : public testing::Test {
protected:
    static constexpr int kModel = 0;

    void SetUp() override {
        camera = PtyCamera::Start(kModel).value();
        setenv("VRQ_COM1", camera->SlavePath().c_str(), 1);
        CameraModel = kModel;
        theCamera.BuildTable(kModel);
        theCamera.ResetAllValues();
        m_previousNotifier = InstallNotifier(&notifier);
        ASSERT_EQ(theCamera.OpenComLink(1, 9600), 0);
    }

    void TearDown() override {
        theCamera.Close();
        InstallNotifier(m_previousNotifier);
        unsetenv("VRQ_COM1");
    }

    void SetFaults(const std::function<void(FaultSet&)>& change) {
        FaultSet faults;
        change(faults);
        camera->SetFaults(faults);
    }

    // The boxes shown so far with `icon`, by text.
    std::vector<std::string> Boxes(MessageIcon icon) const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : prompts.messages) {
            if (box.icon == icon) {
                texts.push_back(box.text);
            }
        }
        return texts;
    }
    std::vector<std::string> ErrorBoxes() const { return Boxes(MessageIcon::Stop); }

    ScriptedPrompts prompts;
    GuiNotifier notifier;
    std::unique_ptr<PtyCamera> camera;

private:
    UserNotifier* m_previousNotifier = nullptr;
};

} // namespace service_test
