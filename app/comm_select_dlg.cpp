#include "comm_select_dlg.h"

#include "ascii_text.h"
#include "camera_activity.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "com_device_path.h"
#include "com_port_profile.h"
#include "data_exchange.h"
#include "device_url.h"
#include "dialog_template.h"
#include "menu_128.h"
#include "model_detection.h"
#include "profile_store.h"
#include "prompts.h"
#include "serial_device_list.h"
#include "template_form.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <array>
#include <memory>

namespace {

// The camera-type buttons are not in model order.
constexpr std::array<int, CCommSelectDlg::kCameraTypeCount> kModelOfCameraType = {4, 0, 1, 5,
                                                                                  3, 2, 6};

// The model that camera-type button 0 selects, which the dialog opens with.
constexpr int kInitialModel = kModelOfCameraType[0];

constexpr const char* kBrowseTitle = "OPEN DLL FILE";

// Grabber libraries on this platform are shared objects; the Windows names
// stay offered, since the link finds "<name>.dll" as "lib<name>.so" too.
const std::vector<FileFilter>& LibraryFilters() {
    static const std::vector<FileFilter> filters = {
        {"Camera Link library (*.so)", "*.so"},
        {"dll file (*.dll)", "*.dll"},
        {"all file (*.*)", "*"},
    };
    return filters;
}
constexpr const char* kLibraryExtension = "so";

// The dialog's template with the Detect button after CANCEL, so that it
// follows the two in the tab order, in the free corner right of the camera
// types.
const DialogTemplate& CommSelectWithDetect() {
    static const DialogTemplate dialog = [] {
        DialogTemplate copy = CommSelectTemplate();
        const auto cancel =
            std::find_if(copy.controls.begin(), copy.controls.end(), [](const ControlTemplate& c) {
                return c.id == CCommSelectDlg::kCancelButton;
            });
        copy.controls.insert(cancel + 1,
                             ControlTemplate{CCommSelectDlg::kDetect, ControlKind::PushButton,
                                             "Detect", 266, 123, 44, 17, ControlStyle::kTabStop});
        return copy;
    }();
    return dialog;
}

std::string DefaultChoiceText(int port) {
    return "Default (" + DefaultComDevicePath(port) + ")";
}

constexpr const char* kNetworkLineChoice = "Network line...";

// "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0 - FTDI FT232R USB UART, ..."
std::string DeviceChoiceText(const SerialDevice& device) {
    const std::string& path = device.PreferredPath();
    return path.substr(path.rfind('/') + 1) + " - " + device.Description();
}

} // namespace

CCommSelectDlg::CCommSelectDlg(QWidget* parent) : TemplateDialog(CommSelectWithDetect(), parent) {
    for (int i = 0; i < kComCount; ++i) {
        if (QWidget* button = Form().Control(kCom1 + i)) {
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this,
                    [this, i, button](const QPoint& at) {
                        OnComContextMenu(i + 1, button->mapToGlobal(at));
                    });
        }
    }
}

CCommSelectDlg::~CCommSelectDlg() = default;

int CCommSelectDlg::ModelOfCameraType(int index) {
    if (index < 0 || index >= kCameraTypeCount) {
        return -1;
    }
    return kModelOfCameraType[static_cast<std::size_t>(index)];
}

int CCommSelectDlg::CameraTypeOfModel(int model) {
    const auto found = std::find(kModelOfCameraType.begin(), kModelOfCameraType.end(), model);
    return found == kModelOfCameraType.end() ? -1
                                             : static_cast<int>(found - kModelOfCameraType.begin());
}

bool CCommSelectDlg::OnInitDialog() {
    CameraModel = kInitialModel;
    ShowComDevicePaths();
    Form().Control(kLibraryPath)->setAccessibleName(QStringLiteral("Camera Link library path"));
    TemplateDialog::OnInitDialog();
    return true;
}

// Each COM button tells where that port lives on this machine.
void CCommSelectDlg::ShowComDevicePaths() {
    for (int i = 0; i < kComCount; ++i) {
        if (QWidget* button = Form().Control(kCom1 + i)) {
            button->setToolTip(QString::fromStdString(ComDevicePath(i + 1)));
        }
    }
}

// The devices present, then the network line the port is mapped to, a choice
// of a network line, and the port's default; the current choice is checked.
void CCommSelectDlg::OnComContextMenu(int port, const QPoint& at) {
    const std::string current = ComDevicePath(port);
    QMenu menu(this);
    const auto addChoice = [&](const std::string& text, const std::string& devicePath,
                               bool checked) {
        QAction* action = menu.addAction(QString::fromStdString(text));
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this,
                [this, port, devicePath] { StoreComMapping(port, devicePath); });
    };
    for (const SerialDevice& device : ListSerialDevices(m_deviceRoot)) {
        addChoice(DeviceChoiceText(device), device.PreferredPath(),
                  current == device.PreferredPath() || current == device.path);
    }
    if (!menu.isEmpty()) {
        menu.addSeparator();
    }
    if (IsDeviceUrl(current)) {
        addChoice(current, current, true);
    }
    connect(menu.addAction(QString::fromUtf8(kNetworkLineChoice)), &QAction::triggered, this,
            [this, port] { OnNetworkLine(port); });
    addChoice(DefaultChoiceText(port), "",
              ResolveComPort(port).source == ComMappingSource::Default);
    menu.exec(at);
}

// Asks for a serial device server's address until one parses or the prompt is
// cancelled; a mistyped one is named with what is wrong and offered again.
void CCommSelectDlg::OnNetworkLine(int port) {
    const std::string current = ComDevicePath(port);
    TextPromptRequest request;
    request.title = "COM" + std::to_string(port) + " on the network";
    request.label = "Serial device server (socket://HOST:PORT or rfc2217://HOST:PORT):";
    request.initialText = IsDeviceUrl(current) ? current : "rfc2217://";
    while (const auto typed = CurrentPrompts().PromptText(request)) {
        const std::string url = Trim(*typed);
        std::string problem;
        if (ParseDeviceUrl(url, problem)) {
            StoreComMapping(port, url);
            return;
        }
        AppMessageBox(problem);
        request.initialText = url;
    }
}

void CCommSelectDlg::StoreComMapping(int port, const std::string& devicePath) {
    if (!m_profile) {
        return;
    }
    if (const Result<void> stored = StoreComPortMapping(*m_profile, port, devicePath); !stored) {
        MessageBoxRequest request;
        request.text = "The port setting cannot be kept in the profile.";
        request.detail = stored.error();
        CurrentPrompts().ShowMessage(request);
    }
    ShowComDevicePaths();
}

// Opens the chosen channel on a unit of its own (the camera unit of the run
// is opened by start-up, after the dialog), reads the model name, and closes
// it again. Its exchanges run as every camera operation does: the dialog
// keeps painting, the cursor is busy, and Stop (Esc) ends them.
void CCommSelectDlg::OnDetect() {
    UpdateData(true);
    ChannelChoice choice;
    choice.connection = m_connection;
    choice.portOrBoard = m_portOrBoard;
    choice.baudIndex = m_baudIndex;
    choice.dllPath = m_dllPath;
    auto probe = std::make_unique<CCameraUnit>();
    probe->BuildTable(CameraModel);
    if (CameraActivity* activity = CameraActivity::Installed()) {
        probe->SetCancelSignal(&activity->Cancel());
        probe->SetCallRunner(activity);
    }
    if (OpenChosenChannel(choice, *probe) < 0) {
        return;
    }
    std::string name;
    const int result = ReadModelName(*probe, name);
    if (result < 0) {
        probe->ShowLastError();
    }
    probe->Close();
    if (result < 0) {
        return;
    }
    const int cameraType = CameraTypeOfModel(MatchModelName(name));
    if (cameraType < 0) {
        AppMessageBox("The camera reports the model name \"" + name +
                      "\", which is not a known model.\nChoose the camera type yourself.");
        return;
    }
    m_cameraType = cameraType;
    UpdateData(false);
    OnCameraType();
}

void CCommSelectDlg::DoDataExchange(DataExchange& exchange) {
    exchange.Radio(kCom1, m_portOrBoard);
    exchange.Radio(kBaud9600, m_baudIndex);
    exchange.Text(kLibraryPath, m_dllPath);
    exchange.Radio(kCameraType0, m_cameraType);
}

bool CCommSelectDlg::OnCommand(CommandMessage& message) {
    if (message.code != CommandCode::kClicked) {
        return false;
    }
    const int id = message.id;
    if (id == kOpen || id == CommandId::kOk) {
        OnOpen();
    } else if (id == kCancelButton) {
        OnCancelButton();
    } else if (id >= kCom1 && id < kCom1 + kComCount) {
        OnComPort();
    } else if (id == kEuresys || id == kMatrox || id == kMatrixVision) {
        OnBoardMaker();
    } else if (id == kOtherFactory) {
        OnOtherFactory();
    } else if (id == kBrowse) {
        OnBrowse();
    } else if (id >= kCameraType0 && id < kCameraType0 + kCameraTypeCount) {
        OnCameraType();
    } else if (id == kDetect) {
        OnDetect();
    } else {
        return TemplateDialog::OnCommand(message);
    }
    return true;
}

void CCommSelectDlg::OnOpen() {
    m_accepted = true;
    OnOK();
}

void CCommSelectDlg::OnCancelButton() {
    m_accepted = false;
    OnCancel();
}

void CCommSelectDlg::EnableBaudControls(bool enabled) {
    for (int id : {kBaud38400, kBaud19200, kBaud9600, kBaudBox}) {
        Form().Enable(id, enabled);
    }
}

void CCommSelectDlg::EnableLibraryControls(bool enabled) {
    for (int id : {kLibraryPath, kLibraryLabel, kBrowse}) {
        Form().Enable(id, enabled);
    }
}

void CCommSelectDlg::OnComPort() {
    EnableBaudControls(true);
    EnableLibraryControls(false);
    m_connection = kConnectionComPort;
}

void CCommSelectDlg::OnBoardMaker() {
    EnableBaudControls(false);
    EnableLibraryControls(false);
    m_connection = kConnectionLibrary;
}

void CCommSelectDlg::OnOtherFactory() {
    EnableBaudControls(false);
    EnableLibraryControls(true);
    m_connection = kConnectionLibrary;
}

// The prompt has no owner window; wherever the dialog stays usable while it
// is open, the busy flag keeps a second Browse from opening another one.
void CCommSelectDlg::OnBrowse() {
    if (m_browseBusy) {
        return;
    }
    m_browseBusy = true;
    FilePromptRequest request;
    request.title = kBrowseTitle;
    request.filters = LibraryFilters();
    request.selectedFilter = 0;
    request.defaultExtension = kLibraryExtension;
    request.options = FilePromptOption::kHideReadOnly | FilePromptOption::kNoChangeDir |
                      FilePromptOption::kPathMustExist | FilePromptOption::kFileMustExist;
    request.ownerless = true;
    const auto chosen = CurrentPrompts().PromptFile(request);
    if (chosen && !chosen->empty()) {
        m_dllPath = *chosen;
    }
    m_browseBusy = false;
    UpdateData(false);
}

void CCommSelectDlg::OnCameraType() {
    UpdateData(true);
    const int model = ModelOfCameraType(m_cameraType);
    if (model >= 0) {
        CameraModel = model;
    }
}
