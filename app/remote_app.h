#pragma once

#include "cancel_signal.h"
#include "command_target.h"
#include "gui_notifier.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CameraActivity;
class CCommSelectDlg;
class CMainFrame;
class CVRQXXLKDoc;
class CVRQXXSLKView;
class DocumentManager;
class IdleHook;
class ProfileStore;
class RecentFileList;
class UserNotifier;
struct ChannelChoice;

// How a run starts.
struct StartupOptions {
    // The program's name as it was started (argv[0]): decides the service build.
    std::string executablePath;
    // The command line after the program's name: an optional settings file.
    std::vector<std::string> arguments;
    // The profile file; empty: the user's own (DefaultProfilePath).
    std::string profilePath;
    // Runs once the communication selection dialog's modal loop runs, in
    // place of a person; empty: a person answers the dialog.
    std::function<void(CCommSelectDlg&)> answerCommDialog;
};

// The application: start-up (the communication selection, the parameter
// table, document, frame and view, the channel, the first read and the
// command line), "Ready" whenever the event loop runs out of work, and the
// shut-down that keeps the COM port in the profile and closes the channel.
// Needs a QApplication for everything but construction.
class CRemoteApp final : public CommandTarget {
public:
    CRemoteApp();
    ~CRemoteApp() override;
    CRemoteApp(const CRemoteApp&) = delete;
    CRemoteApp& operator=(const CRemoteApp&) = delete;

    static constexpr int kRecentFileCount = 4;
    // The exit status when the dialog was cancelled or start-up failed.
    static constexpr int kExitStartupEnded = 1;

    // The start-up sequence; true when the event loop is to run, false when
    // the application is to end at once (ExitStatus() says with what).
    bool InitInstance(const StartupOptions& options);

    // Shut-down, after the event loop (or after InitInstance gave false):
    // the windows go, the profile gets "COM Port", the channel is closed.
    // Safe to call twice. Returns ExitStatus().
    int ExitInstance();

    // The status bar back to "Ready" and the port pane brought up to date.
    void OnIdle();

    // Help / About.
    bool OnCommand(CommandMessage& message) override;
    void OnAppAbout();

    int ExitStatus() const { return m_exitStatus; }

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CVRQXXLKDoc* Document() const { return m_document.get(); }
    CVRQXXSLKView* View() const { return m_view; }
    DocumentManager* Documents() const { return m_documents.get(); }
    ProfileStore* Profile() const { return m_profile.get(); }
    CameraActivity* Activity() const { return m_activity.get(); }

private:
    void LoadProfile(const std::string& path);
    bool RunCommSelect(const StartupOptions& options, ChannelChoice& choice);
    void WarnOfModelMismatch();
    void BuildParameterTable();
    bool CreateDocumentFrameView(const std::string& executablePath);
    bool ProcessCommandLine(const std::string* file);
    void ShowMainWindow();

    std::unique_ptr<ProfileStore> m_profile;
    std::unique_ptr<RecentFileList> m_recent;
    std::unique_ptr<CVRQXXLKDoc> m_document;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<CMainFrame> m_frame;
    CVRQXXSLKView* m_view = nullptr; // owned by the frame
    std::unique_ptr<IdleHook> m_idle;
    GuiNotifier m_notifier;
    CancelSignal m_cancel;
    std::unique_ptr<CameraActivity> m_activity;
    UserNotifier* m_previousNotifier = nullptr;
    bool m_notifierInstalled = false;
    int m_exitStatus = 0;
};

extern CRemoteApp theApp;
