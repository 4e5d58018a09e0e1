#include "camera_activity.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kStoppedText = "Stopped.";
constexpr const char* kStopLabel = "Stop";
constexpr const char* kProgressName = "Transfer progress";
// A close asked for while a transfer hangs in a library call that ignores
// Stop: after this long the program ends without it.
constexpr int kCloseGiveUpMs = 1000;

CameraActivity* installed = nullptr;

bool IsInsideOf(QObject* object, const QWidget* widget) {
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == widget) {
            return true;
        }
    }
    return false;
}

// Whether a press delivered to `watched` is meant for `stop` (shown). The
// window system's press reaches the top-level window first, at a point in
// the window, and only from there the button: both deliveries must pass.
bool IsPressOn(const QPushButton* stop, QObject* watched, const QMouseEvent& event) {
    if (stop == nullptr || !stop->isVisible()) {
        return false;
    }
    if (IsInsideOf(watched, stop)) {
        return true;
    }
    QWidget* window = stop->window();
    return watched == window->windowHandle() &&
           window->childAt(event.position().toPoint()) == stop;
}

} // namespace

CameraActivity::CameraActivity(CancelSignal& cancel, QObject* parent)
    : QObject(parent), m_cancel(cancel) {
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &CameraActivity::ShowControls);
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CameraActivity::OnIdle);
    }
    qApp->installEventFilter(this);
    installed = this;
    m_worker = std::thread([this] { WorkerLoop(); });
}

CameraActivity::~CameraActivity() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_worker.join();
    if (installed == this) {
        installed = nullptr;
    }
    if (m_operating) {
        QApplication::restoreOverrideCursor();
    }
}

CameraActivity* CameraActivity::Installed() {
    return installed;
}

CameraActivity::StoppableSteps::StoppableSteps() {
    if (installed) {
        ++installed->m_stoppableSteps;
    }
}

CameraActivity::StoppableSteps::~StoppableSteps() {
    if (installed) {
        --installed->m_stoppableSteps;
    }
}

void CameraActivity::Attach(QStatusBar* statusBar,
                            std::function<void(const std::string&)> showStatus) {
    m_showStatus = std::move(showStatus);
    delete m_bar;
    delete m_stopButton;
    if (!statusBar) {
        return;
    }
    m_bar = new QProgressBar(statusBar);
    m_bar->setFormat(QStringLiteral("%v of %m"));
    m_bar->setTextVisible(true);
    m_bar->setAccessibleName(QString::fromLatin1(kProgressName));
    m_bar->hide();
    m_stopButton = new QPushButton(QString::fromLatin1(kStopLabel), statusBar);
    m_stopButton->setFocusPolicy(Qt::NoFocus);
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, this, &CameraActivity::Stop);
    // No taller than the panes, so the status bar keeps its height.
    int paneHeight = statusBar->fontMetrics().height();
    for (const QLabel* pane : statusBar->findChildren<QLabel*>()) {
        paneHeight = std::max(paneHeight, pane->sizeHint().height());
    }
    m_bar->setMaximumHeight(paneHeight);
    m_stopButton->setMaximumHeight(paneHeight);
    statusBar->addWidget(m_bar);
    statusBar->addWidget(m_stopButton);
}

// The worker only ever runs one transfer at a time, handed over by Run.
void CameraActivity::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || (m_job && !m_jobDone); });
        if (m_quit) {
            return;
        }
        const std::function<int()>* job = m_job;
        lock.unlock();
        const int result = (*job)();
        lock.lock();
        m_result = result;
        m_jobDone = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_loop) {
                    m_loop->quit();
                }
            },
            Qt::QueuedConnection);
    }
}

std::optional<int> CameraActivity::Run(const std::function<int()>& call) {
    if (QThread::currentThread() != thread()) {
        return call();
    }
    if (m_waiting) {
        // Only a timer could get here, and no transfer may overlap another.
        return std::nullopt;
    }
    if (!m_operating) {
        Begin();
    }
    {
        std::lock_guard lock(m_mutex);
        m_job = &call;
        m_jobDone = false;
    }
    m_wake.notify_one();
    QEventLoop loop;
    m_loop = &loop;
    m_waiting = true;
    ++m_waitNumber;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_jobDone) {
                break;
            }
        }
        loop.exec();
    }
    m_waiting = false;
    m_loop = nullptr;
    std::lock_guard lock(m_mutex);
    m_job = nullptr;
    return m_result;
}

void CameraActivity::Begin() {
    m_operating = true;
    m_stopShown = false;
    m_done = 0;
    m_total = 0;
    m_modalAtStart = QApplication::activeModalWidget();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_showTimer.start(kShowAfterMs);
}

void CameraActivity::End() {
    m_operating = false;
    m_showTimer.stop();
    if (m_bar) {
        m_bar->hide();
    }
    if (m_stopButton) {
        m_stopButton->hide();
    }
    m_cancel.Clear();
    QApplication::restoreOverrideCursor();
    if (QPointer<QWidget> window = std::exchange(m_closeAfter, nullptr)) {
        QTimer::singleShot(0, window.data(), [window] { window->close(); });
    }
}

// The operation has ended once the loop it started from has nothing left to
// do: its handler has returned, with every box it showed answered.
void CameraActivity::OnIdle() {
    if (m_operating && !m_waiting && QApplication::activeModalWidget() == m_modalAtStart &&
        !QApplication::activePopupWidget()) {
        End();
    }
}

void CameraActivity::ShowControls() {
    if (!m_operating) {
        return;
    }
    if (m_stopButton) {
        m_stopButton->show();
    }
    if (m_bar && m_total > 0) {
        m_bar->setRange(0, m_total);
        m_bar->setValue(m_done);
        m_bar->show();
    }
}

void CameraActivity::SetProgress(int done, int total) {
    m_done = done;
    m_total = total;
    if (m_bar && m_operating && !m_showTimer.isActive()) {
        ShowControls();
    }
}

void CameraActivity::Stop() {
    if (!m_operating || m_cancel.Raised()) {
        return;
    }
    m_cancel.Raise();
    m_stopShown = true;
    if (m_showStatus) {
        m_showStatus(kStoppedText);
    }
}

bool CameraActivity::eventFilter(QObject* watched, QEvent* event) {
    if (!m_waiting) {
        // The first thing an operator does after a stop takes its text away.
        if (m_stopShown && !m_operating &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
            m_stopShown = false;
        }
        return false;
    }
    return Holds(watched, event);
}

// While a transfer runs no operator input reaches the windows, so nothing
// else can start and no control changes; the Stop button and Esc stop it.
// Releases pass: they end a press that began before the operation, and a
// press that was held back has nothing to end.
bool CameraActivity::Holds(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            Stop();
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return !IsPressOn(m_stopButton, watched, *static_cast<QMouseEvent*>(event));
    case QEvent::Close:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            OnCloseWhileWaiting(static_cast<QWidget*>(watched), event);
            return true;
        }
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

// A window closed while a transfer waits: the operation is stopped and the
// window closed once it has ended; when the wait does not end (a library
// call that never returns) the program ends without it rather than hang on
// with its window gone.
void CameraActivity::OnCloseWhileWaiting(QWidget* window, QEvent* event) {
    event->ignore();
    m_closeAfter = window;
    Stop();
    const int wait = m_waitNumber;
    QTimer::singleShot(kCloseGiveUpMs, this, [this, wait] {
        if (m_waiting && m_waitNumber == wait) {
            std::_Exit(EXIT_SUCCESS);
        }
    });
}
