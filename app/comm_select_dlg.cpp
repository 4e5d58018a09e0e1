#include "comm_select_dlg.h"

#include "camera_model.h"
#include "com_device_path.h"
#include "data_exchange.h"
#include "dialog_template.h"
#include "menu_128.h"
#include "prompts.h"
#include "template_form.h"

#include <array>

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

} // namespace

CCommSelectDlg::CCommSelectDlg(QWidget* parent) : TemplateDialog(CommSelectTemplate(), parent) {}

CCommSelectDlg::~CCommSelectDlg() = default;

int CCommSelectDlg::ModelOfCameraType(int index) {
    if (index < 0 || index >= kCameraTypeCount) {
        return -1;
    }
    return kModelOfCameraType[static_cast<std::size_t>(index)];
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
