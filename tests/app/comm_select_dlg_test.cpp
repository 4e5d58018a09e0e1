// The communication selection dialog on its own, with real widgets.
#include "camera_model.h"
#include "comm_select_dlg.h"
#include "prompts.h"
#include "scripted_prompts.h"
#include "template_form.h"
#include "widget_driving.h"

#include <cstdlib>

namespace {

using namespace widget_test;
using Dlg = CCommSelectDlg;

const std::vector<int> kBaudControls = {Dlg::kBaud9600, Dlg::kBaud19200, Dlg::kBaud38400,
                                        Dlg::kBaudBox};
const std::vector<int> kLibraryControls = {Dlg::kLibraryPath, Dlg::kLibraryLabel, Dlg::kBrowse};

class CommSelectTest : public testing::Test {
protected:
    void SetUp() override { CameraModel = -1; }

    // Runs the dialog modally and does `step` once its loop runs; a dialog
    // still open after the step is ended with 99.
    int Run(const std::function<void()>& step) {
        QTimer::singleShot(0, &dialog, [this, step] {
            step();
            if (dialog.isVisible()) {
                dialog.EndDialog(99);
            }
        });
        return dialog.DoModal();
    }

    void ClickId(int id) { Click(dialog.Form().Control(id)); }
    bool Enabled(int id) const { return dialog.Form().IsEnabled(id); }
    void ExpectEnabled(const std::vector<int>& ids, bool enabled) const {
        for (int id : ids) {
            EXPECT_EQ(Enabled(id), enabled) << id;
        }
    }

    ScriptedPrompts prompts;
    Dlg dialog;
};

TEST_F(CommSelectTest, OpenAtOnceChoosesCom1At9600AndTheFirstCameraType) {
    for (const bool byKey : {false, true}) {
        Dlg fresh;
        CameraModel = -1;
        QTimer::singleShot(0, &fresh, [&] {
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kCom1));
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kBaud9600));
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kCameraType0));
            if (byKey) {
                QTest::keyClick(&fresh, Qt::Key_Return);
            } else {
                Click(fresh.Form().Control(Dlg::kOpen));
            }
        });
        EXPECT_EQ(fresh.DoModal(), 1);
        EXPECT_TRUE(fresh.m_accepted);
        EXPECT_EQ(fresh.m_connection, 0);
        EXPECT_EQ(fresh.m_portOrBoard, 0);
        EXPECT_EQ(fresh.m_baudIndex, 0);
        EXPECT_EQ(fresh.m_dllPath, "");
        EXPECT_EQ(CameraModel, 4) << "VR-Q440PLK/SLK";
    }
}

TEST_F(CommSelectTest, ButtonsSetTheConnectionAndWhatIsEnabled) {
    Run([&] {
        ExpectEnabled(kBaudControls, true);
        ExpectEnabled(kLibraryControls, false);
        ClickId(Dlg::kMatrox);
        EXPECT_EQ(dialog.m_connection, 1);
        ExpectEnabled(kBaudControls, false);
        ExpectEnabled(kLibraryControls, false);
        ClickId(Dlg::kOtherFactory);
        EXPECT_EQ(dialog.m_connection, 1);
        ExpectEnabled(kBaudControls, false);
        ExpectEnabled(kLibraryControls, true);
        ClickId(Dlg::kCom1 + 6);
        EXPECT_EQ(dialog.m_connection, 0);
        ExpectEnabled(kBaudControls, true);
        ExpectEnabled(kLibraryControls, false);
        EXPECT_FALSE(dialog.Form().IsChecked(Dlg::kOtherFactory))
            << "a COM port and a board maker are one group";
        ClickId(Dlg::kBaud38400);
        ClickId(Dlg::kMatrox);
        ClickId(Dlg::kBaud9600);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kBaud38400))
            << "disabled baud buttons take no click";
        ClickId(Dlg::kOpen);
    });
    EXPECT_TRUE(dialog.m_accepted);
    EXPECT_EQ(dialog.m_connection, 1);
    EXPECT_EQ(dialog.m_portOrBoard, 11);
    EXPECT_EQ(dialog.m_baudIndex, 2);
}

TEST_F(CommSelectTest, CameraTypeButtonsSetTheModelAtOnce) {
    const int models[] = {4, 0, 1, 5, 3, 2, 6};
    Run([&] {
        for (int index = 0; index < Dlg::kCameraTypeCount; ++index) {
            ClickId(Dlg::kCameraType0 + index);
            EXPECT_EQ(CameraModel, models[index]) << dialog.Form().Text(Dlg::kCameraType0 + index);
            EXPECT_EQ(dialog.m_cameraType, index);
        }
    });
    EXPECT_EQ(Dlg::ModelOfCameraType(7), -1);
    EXPECT_EQ(Dlg::ModelOfCameraType(-1), -1);
    EXPECT_FALSE(dialog.m_accepted);
}

TEST_F(CommSelectTest, BrowsePutsTheChosenFileIntoTheBoxAndTheGroupsBackToTheMembers) {
    prompts.AnswerFile(std::string("/opt/grabber/libclserxyz.so"));
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
        EXPECT_EQ(dialog.Form().Text(Dlg::kLibraryPath), "/opt/grabber/libclserxyz.so");
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCom1)) << "the last saved index, as at first";
        EXPECT_FALSE(dialog.Form().IsChecked(Dlg::kOtherFactory));
        EXPECT_EQ(dialog.m_connection, 1);
        ClickId(Dlg::kOpen);
    });
    ASSERT_EQ(prompts.filePrompts.size(), 1u);
    const FilePromptRequest& prompt = prompts.filePrompts[0];
    EXPECT_FALSE(prompt.save);
    EXPECT_EQ(prompt.title, "OPEN DLL FILE");
    ASSERT_EQ(prompt.filters.size(), 3u);
    EXPECT_EQ(prompt.filters[0].name, "Camera Link library (*.so)");
    EXPECT_EQ(prompt.filters[0].patterns, "*.so");
    EXPECT_EQ(prompt.filters[1].name, "dll file (*.dll)");
    EXPECT_EQ(prompt.filters[2].name, "all file (*.*)");
    EXPECT_EQ(prompt.selectedFilter, 0);
    EXPECT_EQ(prompt.initialPath, "");
    EXPECT_TRUE(prompt.options & FilePromptOption::kFileMustExist);
    EXPECT_TRUE(prompt.options & FilePromptOption::kPathMustExist);
    EXPECT_TRUE(prompt.ownerless);
    EXPECT_FALSE(dialog.m_browseBusy);
    EXPECT_EQ(dialog.m_connection, 1);
    EXPECT_EQ(dialog.m_portOrBoard, 0);
    EXPECT_EQ(dialog.m_dllPath, "/opt/grabber/libclserxyz.so");
}

TEST_F(CommSelectTest, ACancelledBrowseLeavesThePathAsItWas) {
    prompts.AnswerFile(std::string("/first.so"));
    prompts.AnswerFile(std::nullopt);
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
        ClickId(Dlg::kBrowse);
        EXPECT_EQ(dialog.Form().Text(Dlg::kLibraryPath), "/first.so");
    });
    EXPECT_EQ(dialog.m_dllPath, "/first.so");
    EXPECT_EQ(prompts.filePrompts.size(), 2u);
}

// A file prompt that lets the dialog be clicked while it is open.
class ReenteringPrompts final : public Prompts {
public:
    explicit ReenteringPrompts(Dlg& dialog) : m_dialog(dialog) {
        m_previous = InstallPrompts(this);
    }
    ~ReenteringPrompts() override { InstallPrompts(m_previous); }
    MessageResult ShowMessage(const MessageBoxRequest&) override { return MessageResult::Ok; }
    std::optional<std::string> PromptFile(const FilePromptRequest&) override {
        ++prompts;
        busyWhileOpen = m_dialog.m_browseBusy;
        Click(m_dialog.Form().Control(Dlg::kBrowse));
        return std::string("/chosen.so");
    }
    void Beep() override {}
    int prompts = 0;
    bool busyWhileOpen = false;

private:
    Dlg& m_dialog;
    Prompts* m_previous;
};

TEST_F(CommSelectTest, ASecondBrowseWhileThePromptIsOpenDoesNothing) {
    ReenteringPrompts reentering(dialog);
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
    });
    EXPECT_EQ(reentering.prompts, 1);
    EXPECT_TRUE(reentering.busyWhileOpen);
    EXPECT_FALSE(dialog.m_browseBusy);
    EXPECT_EQ(dialog.m_dllPath, "/chosen.so");
}

TEST_F(CommSelectTest, EscapeAndCancelLeaveTheDialogUnaccepted) {
    EXPECT_EQ(Run([&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), 2);
    EXPECT_FALSE(dialog.m_accepted);
    Dlg other;
    QTimer::singleShot(0, &other, [&] { Click(other.Form().Control(Dlg::kCancelButton)); });
    EXPECT_EQ(other.DoModal(), 2);
    EXPECT_FALSE(other.m_accepted);
}

TEST_F(CommSelectTest, EachComButtonShowsTheDevicePathItMapsTo) {
    setenv("VRQ_COM3", "/dev/serial/by-id/usb-camera", 1);
    Run([&] {
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 2)->toolTip(), "/dev/serial/by-id/usb-camera");
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 3)->toolTip(), "/dev/ttyS3");
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 9)->toolTip(), "/dev/ttyS9");
    });
    unsetenv("VRQ_COM3");
}

} // namespace
