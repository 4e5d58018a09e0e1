#pragma once

#include "blocking_call_runner.h"
#include "cancel_signal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;

// Camera work without a frozen window. The handlers stay synchronous: the
// link hands each transfer (the calls that wait on the line) to Run, which
// runs it on a thread of its own while the user-interface thread waits in a
// local event loop that repaints but takes no operator input except Stop.
// Everything else (the protocol, the status texts, the boxes) stays on the
// user-interface thread, in its order.
//
// An operation is what runs from its first transfer until the event loop it
// started from goes idle again. Meanwhile the mouse shows the busy cursor;
// after a short while a Stop button and, for long work, a progress bar
// appear in the status bar. Stop (the button or Esc) ends the wait under way
// at once and fails every further transfer of the operation.
class CameraActivity final : public QObject, public BlockingCallRunner {
public:
    // Needs the application object; `cancel` (not owned) is raised by Stop.
    explicit CameraActivity(CancelSignal& cancel, QObject* parent = nullptr);
    ~CameraActivity() override;
    CameraActivity(const CameraActivity&) = delete;
    CameraActivity& operator=(const CameraActivity&) = delete;

    // The one that holds input back, or nullptr.
    static CameraActivity* Installed();

    // What Stop raises: a camera unit of its own (one that is not the
    // application's camera) watches it too, so Stop reaches its waits.
    CancelSignal& Cancel() const { return m_cancel; }

    // Shows the Stop button and the progress bar in `statusBar` (nullptr:
    // nowhere) and "Stopped." through `showStatus`.
    void Attach(QStatusBar* statusBar, std::function<void(const std::string&)> showStatus);

    std::optional<int> Run(const std::function<int()>& call) override;

    // A transfer is under way (input is held back).
    bool Waiting() const { return m_waiting; }
    // An operation is under way: from its first transfer until the loop it
    // started from goes idle.
    bool Operating() const { return m_operating; }
    // An operation is under way, or its stop is still on show: the idle
    // status text must not replace what the status bar says.
    bool HoldsStatus() const { return m_operating || m_stopShown; }
    // The operation under way was stopped: it shows nothing more.
    bool Stopped() const { return m_operating && m_cancel.Raised(); }

    // Within the scope of one, an operation of independent steps is under
    // way (a command-menu page): each failed step's box offers Stop beside OK.
    class StoppableSteps {
    public:
        StoppableSteps();
        ~StoppableSteps();
        StoppableSteps(const StoppableSteps&) = delete;
        StoppableSteps& operator=(const StoppableSteps&) = delete;
    };
    bool StepsStoppable() const { return m_stoppableSteps > 0; }

    // `done` of `total` steps of the operation under way are complete.
    void SetProgress(int done, int total);
    void Stop();

    // Shown once an operation has run this long.
    static constexpr int kShowAfterMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin();
    void End();
    void OnIdle();
    void ShowControls();
    void WorkerLoop();
    bool Holds(QObject* watched, QEvent* event);
    void OnCloseWhileWaiting(QWidget* window, QEvent* event);

    CancelSignal& m_cancel;
    QPointer<QProgressBar> m_bar;
    QPointer<QPushButton> m_stopButton;
    std::function<void(const std::string&)> m_showStatus;
    QTimer m_showTimer;
    QEventLoop* m_loop = nullptr;
    QPointer<QWidget> m_modalAtStart;
    QPointer<QWidget> m_closeAfter;
    int m_waitNumber = 0;
    bool m_operating = false;
    bool m_waiting = false;
    bool m_stopShown = false;
    int m_stoppableSteps = 0;
    int m_done = 0;
    int m_total = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<int()>* m_job = nullptr;
    int m_result = 0;
    bool m_jobDone = false;
    bool m_quit = false;
    std::thread m_worker;
};
