#include "main_frame.h"

#include "accelerators_128.h"
#include "camera_unit.h"
#include "menu_128.h"
#include "pane_status_bar.h"
#include "service_build.h"
#include "shell_strings.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

// The window title: the first part of the document type string.
std::string WindowTitle() {
    const std::string types = LoadString(StringId::kDocumentTypes);
    return types.substr(0, types.find('\n'));
}

// The Interface menu, second in the menu bar.
constexpr int kInterfaceMenu = 1;
// Where the separator before the service commands sits once they are gone:
// after Read From Camera, Write To Camera and Compare with Camera.
constexpr int kServiceSeparatorPosition = 3;

} // namespace

CMainFrame::CMainFrame(std::string executablePath, QWidget* parent)
    : FrameWindow(MainMenuTemplate(), MainAccelerators(), parent),
      m_executablePath(std::move(executablePath)) {
    PreCreateWindow();
}

CMainFrame::~CMainFrame() = default;

// The caption is the window title alone: the document's name is never
// appended, so opening or saving a file leaves it as the view set it.
void CMainFrame::PreCreateWindow() {
    resize(kInitialWidth, kInitialHeight);
    setWindowTitle(QString::fromStdString(WindowTitle()));
}

int CMainFrame::OnCreate() {
    if (!SetIndicators({0, ShellStringId::kPortPane})) {
        return -1;
    }
    StatusPanes().SetPaneUpdate(ShellStringId::kPortPane, &CMainFrame::PortPaneText);
    m_serviceBuild = IsServiceBuildName(m_executablePath);
    if (m_serviceBuild) {
        return 0;
    }
    // The accelerators stay: Ctrl+L and Ctrl+P keep working in every build.
    RemoveMenuItem(CommandId::kManualCommand);
    RemoveMenuItem(CommandId::kSerialPort);
    RemoveMenuItem(CommandId::kCommandMenu);
    RemoveMenuItemAt(kInterfaceMenu, kServiceSeparatorPosition);
    return 0;
}

std::string CMainFrame::PortPaneText() {
    if (!theCamera.IsPortOpen()) {
        return " ?";
    }
    return "COM" + std::to_string(theCamera.PortNumber());
}

void CMainFrame::OnUpdatePortPane() {
    StatusPanes().UpdatePanes();
}
