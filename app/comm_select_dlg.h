#pragma once

#include "startup_channel.h"
#include "template_dialog.h"

#include <string>

class ProfileStore;
class QAction;
class QPoint;

// The communication selection dialog (template 132), shown before any window
// of the application exists: an RS-232C COM port with its baud rate, or a
// Camera Link grabber's serial library (three known makers or a file of the
// user's choice), and the camera type, which sets CameraModel at once. It
// opens nothing itself; start-up reads the members after it closes.
class CCommSelectDlg : public TemplateDialog {
public:
    // Control ids.
    static constexpr int kCom1 = 1119; // to kCom10 = 1128
    static constexpr int kComCount = 10;
    static constexpr int kEuresys = 1106;
    static constexpr int kMatrox = 1107;
    static constexpr int kMatrixVision = 1108;
    static constexpr int kOtherFactory = 1109;
    static constexpr int kLibraryPath = 1110;
    static constexpr int kLibraryLabel = 1113;
    static constexpr int kBrowse = 2110;
    static constexpr int kBaud9600 = 1132;
    static constexpr int kBaud19200 = 1133;
    static constexpr int kBaud38400 = 1134;
    static constexpr int kBaudBox = 1130;
    static constexpr int kOpen = 1111;
    static constexpr int kCancelButton = 1112;
    static constexpr int kCameraType0 = 1139; // to 1145
    static constexpr int kCameraTypeCount = 7;
    // Beside OPEN: reads the model name from the chosen channel.
    static constexpr int kDetect = 1161;

    explicit CCommSelectDlg(QWidget* parent = nullptr);
    ~CCommSelectDlg() override;

    // CameraModel of camera-type button `index` (0 to 6); -1 outside.
    static int ModelOfCameraType(int index);
    // The camera-type button of `model`; -1 outside 0 to 6.
    static int CameraTypeOfModel(int model);

    // Where the COM buttons' menus store a chosen device (not owned; none:
    // the menus offer nothing to store into).
    void SetProfile(ProfileStore* profile) { m_profile = profile; }
    // The folder that holds the "dev" and "sys" trees the menus list devices
    // from; "/" unless a test builds a machine of its own.
    void SetDeviceRoot(std::string root) { m_deviceRoot = std::move(root); }

    bool m_accepted = false;   // OPEN or Enter; false after CANCEL, Escape, close box
    bool m_browseBusy = false; // the library file prompt is open
    int m_connection = kConnectionComPort;
    int m_portOrBoard = 0; // 0-9 COM 1 to COM10, 10 Euresys, 11 Matrox, 12 Matrix Vision, 13 other
    int m_baudIndex = 0;   // 0 9600, 1 19200, 2 38400
    std::string m_dllPath;
    int m_cameraType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& exchange) override;
    bool OnCommand(CommandMessage& message) override;

private:
    void OnOpen();
    void OnCancelButton();
    void OnComPort();
    void OnBoardMaker();
    void OnOtherFactory();
    void OnBrowse();
    void OnCameraType();
    void EnableBaudControls(bool enabled);
    void EnableLibraryControls(bool enabled);
    void ShowComDevicePaths();
    void OnComContextMenu(int port, const QPoint& at);
    void OnNetworkLine(int port);
    void StoreComMapping(int port, const std::string& devicePath);
    void OnDetect();

    ProfileStore* m_profile = nullptr;
    std::string m_deviceRoot = "/";
};
