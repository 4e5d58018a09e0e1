#include "remote_app.h"

#include "about_dlg.h"
#include "camera_activity.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "com_port_profile.h"
#include "comm_select_dlg.h"
#include "document_manager.h"
#include "idle_hook.h"
#include "main_frame.h"
#include "menu_128.h"
#include "model_detection.h"
#include "pane_status_bar.h"
#include "profile_location.h"
#include "profile_store.h"
#include "prompts.h"
#include "recent_file_list.h"
#include "startup_channel.h"
#include "string_ids.h"
#include "string_table.h"
#include "user_notifier.h"
#include "vrqxxlk_doc.h"
#include "vrqxxslk_view.h"

#include <QTimer>
#include <optional>

CRemoteApp theApp;

namespace {

// Profile value: the COM port at exit.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kComPortEntry = "COM Port";

} // namespace

CRemoteApp::CRemoteApp() = default;

CRemoteApp::~CRemoteApp() = default;

// Start-up, in order: profile, communication selection, parameter table,
// channel, first read, document with frame and view (and the command line's
// file), main window. The three-dimensional control look and the shell's
// file-type registration of the original platform are the widget style and
// the installed desktop entry and MIME type here.
bool CRemoteApp::InitInstance(const StartupOptions& options) {
    m_exitStatus = 0;
    LoadProfile(options.profilePath);
    m_previousNotifier = InstallNotifier(&m_notifier);
    m_notifierInstalled = true;
    // The camera is talked to with the windows alive from here on.
    m_activity = std::make_unique<CameraActivity>(m_cancel);
    m_notifier.SetActivity(m_activity.get());
    theCamera.SetCancelSignal(&m_cancel);
    theCamera.SetCallRunner(m_activity.get());

    ChannelChoice choice;
    if (!RunCommSelect(options, choice)) {
        m_exitStatus = kExitStartupEnded;
        return false;
    }
    BuildParameterTable();
    OpenChosenChannel(choice);

    const std::optional<std::string> file = CommandLineFile(options.arguments);
    // Over a library the camera is always read first; over a COM port only
    // when it opened and no file is about to set every value anyway.
    if (choice.connection != kConnectionComPort || (!file && theCamera.IsPortOpen())) {
        if (theCamera.ReadAllParameters() >= 0) {
            WarnOfModelMismatch();
        }
    }

    if (!CreateDocumentFrameView(options.executablePath) ||
        !ProcessCommandLine(file ? &*file : nullptr)) {
        theCamera.Close();
        m_exitStatus = kExitStartupEnded;
        return false;
    }
    ShowMainWindow();
    return true;
}

void CRemoteApp::LoadProfile(const std::string& path) {
    m_profile = std::make_unique<ProfileStore>(path.empty() ? DefaultProfilePath() : path);
    m_recent = std::make_unique<RecentFileList>(*m_profile, kRecentFileCount);
    InstallComPortProfile(m_profile.get());
}

bool CRemoteApp::RunCommSelect(const StartupOptions& options, ChannelChoice& choice) {
    CCommSelectDlg dialog;
    dialog.SetProfile(m_profile.get());
    if (options.answerCommDialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &options] { options.answerCommDialog(dialog); });
    }
    dialog.DoModal();
    if (!dialog.m_accepted) {
        return false;
    }
    choice.connection = dialog.m_connection;
    choice.portOrBoard = dialog.m_portOrBoard;
    choice.baudIndex = dialog.m_baudIndex;
    choice.dllPath = dialog.m_dllPath;
    return true;
}

// Settings meant for one model write other ranges and addresses on another:
// say so when the camera names another model than the one chosen.
void CRemoteApp::WarnOfModelMismatch() {
    const int reported = MatchModelName(StoredModelName(theCamera));
    if (reported < 0 || reported == CameraModel) {
        return;
    }
    AppMessageBox("The connected camera reports " + ModelDisplayName(reported) + ", but " +
                  ModelDisplayName(CameraModel) +
                  " was chosen. Settings for another model can misconfigure the camera.");
}

void CRemoteApp::BuildParameterTable() {
    theCamera.BuildTable(CameraModel);
    theCamera.ResetAllValues();
}

bool CRemoteApp::CreateDocumentFrameView(const std::string& executablePath) {
    m_document = std::make_unique<CVRQXXLKDoc>();
    m_documents = std::make_unique<DocumentManager>(
        *m_document, DocumentTypeFromString(LoadString(StringId::kDocumentTypes)), m_recent.get());
    m_document->SetDocumentManager(m_documents.get());

    m_frame = std::make_unique<CMainFrame>(executablePath);
    if (m_frame->OnCreate() != 0) {
        return false;
    }
    m_document->SetDialogOwner(m_frame.get());
    m_view = new CVRQXXSLKView(*m_document, *m_profile, m_frame.get());
    m_frame->setCentralWidget(m_view);
    m_document->AddView(m_view);
    m_frame->SetView(m_view);
    m_frame->SetDocumentManager(m_documents.get());
    m_frame->SetApplication(this);
    // From here on the camera unit's progress texts reach the status bar.
    m_notifier.SetFrame(m_frame.get());
    CMainFrame* frame = m_frame.get();
    m_activity->Attach(&frame->StatusPanes(),
                       [frame](const std::string& text) { frame->SetStatusText(text); });
    return true;
}

// A new untitled document showing the current values, or the named file,
// whose load writes it to the camera.
bool CRemoteApp::ProcessCommandLine(const std::string* file) {
    if (!file) {
        return m_documents->OnFileNew();
    }
    return m_documents->OpenDocumentFile(*file) == OpenResult::Opened;
}

void CRemoteApp::ShowMainWindow() {
    m_frame->show();
    m_frame->repaint();
    m_frame->SetAcceptFiles(true);
    m_idle = std::make_unique<IdleHook>([this] { OnIdle(); });
}

void CRemoteApp::OnIdle() {
    // While an operation runs, the camera unit is its own: not even the port
    // pane asks it anything.
    if (!m_frame || (m_activity && m_activity->Operating())) {
        return;
    }
    if (!m_activity || !m_activity->HoldsStatus()) {
        m_frame->SetStatusText(LoadString(StringId::kReady));
    }
    m_frame->OnUpdatePortPane();
}

bool CRemoteApp::OnCommand(CommandMessage& message) {
    if (message.id == CommandId::kAppAbout) {
        OnAppAbout();
        return true;
    }
    return false;
}

void CRemoteApp::OnAppAbout() {
    CAboutDlg dialog(m_frame.get());
    dialog.DoModal();
}

// The channel is closed here, before the program's static objects go: the
// Camera Link library the link may hold has statics of its own that are gone
// by then.
int CRemoteApp::ExitInstance() {
    m_idle.reset();
    m_notifier.SetFrame(nullptr);
    if (m_document && m_view) {
        m_document->RemoveView(m_view);
    }
    m_view = nullptr;
    m_frame.reset();
    m_documents.reset();
    m_document.reset();
    if (m_profile) {
        m_profile->WriteInt(kSettingsSection, kComPortEntry, theCamera.PortNumber());
    }
    theCamera.Close();
    theCamera.SetCallRunner(nullptr);
    theCamera.SetCancelSignal(nullptr);
    m_notifier.SetActivity(nullptr);
    m_activity.reset();
    InstallComPortProfile(nullptr);
    m_recent.reset();
    m_profile.reset();
    if (m_notifierInstalled) {
        InstallNotifier(m_previousNotifier);
        m_notifierInstalled = false;
    }
    return m_exitStatus;
}
