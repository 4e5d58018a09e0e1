#pragma once

#include "frame_window.h"

#include <string>

// The main window: menu 128 and accelerators 128, a status bar with the
// message pane and the COM port pane, a caption that never carries the
// document's name, and the service commands only in the service build.
class CMainFrame : public FrameWindow {
public:
    // `executablePath` is the program's name as it was started (argv[0]):
    // it decides the service build.
    explicit CMainFrame(std::string executablePath, QWidget* parent = nullptr);
    ~CMainFrame() override;

    static constexpr int kInitialWidth = 684;
    static constexpr int kInitialHeight = 440;

    // Status bar, indicators and the menu trimmed for the build: 0 on
    // success, -1 when the status bar cannot be set up (the frame is then
    // unusable and start-up ends).
    int OnCreate();

    bool IsServiceBuild() const { return m_serviceBuild; }

    // The port pane's text: "COM<n>" while a COM port is open, " ?" otherwise
    // (also while the Camera Link library is in use).
    static std::string PortPaneText();
    // Idle-time update of the port pane.
    void OnUpdatePortPane();

private:
    void PreCreateWindow();

    std::string m_executablePath;
    bool m_serviceBuild = false;
};
