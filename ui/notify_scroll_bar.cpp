#include "notify_scroll_bar.h"

#include "camera_activity.h"
#include "control_hold.h"
#include "form_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>

NotifyScrollBar::NotifyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    // Without tracking the thumb follows the mouse while the value stays
    // put; the value changes only through SetPos.
    setTracking(false);
    // A page step of 0 gives the small fixed thumb of a Windows scroll bar;
    // the steps themselves are the handler's business.
    setPageStep(0);
    setSingleStep(1);
    setRange(0, 0);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, &NotifyScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
        if (!m_setting) {
            Send(ScrollCode::kThumbTrack, position);
        }
    });
    connect(this, &QAbstractSlider::sliderReleased, this, &NotifyScrollBar::OnThumbReleased);
}

void NotifyScrollBar::SetRange(int minimum, int maximum) {
    m_setting = true;
    setRange(minimum, std::max(minimum, maximum));
    m_setting = false;
    SetPos(m_position);
}

void NotifyScrollBar::SetPos(int position) {
    m_position = std::clamp(position, minimum(), maximum());
    m_setting = true;
    setValue(m_position);
    if (!isSliderDown()) {
        setSliderPosition(m_position);
    }
    m_setting = false;
}

void NotifyScrollBar::Send(int code, int position) {
    if (m_notify && !CameraWaiting() && !UnderABox()) {
        m_notify(code, position);
    }
}

void NotifyScrollBar::Request(int code, int position) {
    Send(code, position);
    Send(ScrollCode::kEndScroll, m_position);
}

// Qt has already moved the slider position for the action; put it back
// before telling the handler, so that only the handler's SetPos moves it.
void NotifyScrollBar::OnAction(int action) {
    if (m_setting) {
        return;
    }
    setSliderPosition(m_position);
    switch (action) {
    case SliderSingleStepSub:
        Send(ScrollCode::kLineUp, m_position);
        break;
    case SliderSingleStepAdd:
        Send(ScrollCode::kLineDown, m_position);
        break;
    case SliderPageStepSub:
        Send(ScrollCode::kPageUp, m_position);
        break;
    case SliderPageStepAdd:
        Send(ScrollCode::kPageDown, m_position);
        break;
    default:
        // SliderMove: Qt's own move to the thumb after a release (the drag
        // and its end were reported by sliderMoved and sliderReleased).
        break;
    }
    // The handler may have called SetPos; Qt applies sliderPosition() next.
    setSliderPosition(m_position);
}

void NotifyScrollBar::OnThumbReleased() {
    if (m_setting) {
        return;
    }
    Send(ScrollCode::kThumbPosition, sliderPosition());
    Send(ScrollCode::kEndScroll, m_position);
    // Qt moves the value to the released thumb next unless it is already
    // there; OnAction puts it back to the handler's position.
}

void NotifyScrollBar::mousePressEvent(QMouseEvent* event) {
    m_mouseDown = true;
    ControlHold::Begin(this, [this] { EndMouseHold(); });
    QScrollBar::mousePressEvent(event);
}

void NotifyScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDragging = isSliderDown();
    QScrollBar::mouseReleaseEvent(event);
    if (m_mouseDown && !wasDragging) {
        Send(ScrollCode::kEndScroll, m_position);
    }
    m_mouseDown = false;
    ControlHold::Finish(this);
}

// A box took the input while the mouse held the bar: the press, its repeat
// and a drag end here as a release would end them, but nothing is reported
// (the handler has already had its one attempt), and the thumb goes back to
// the position last set.
void NotifyScrollBar::EndMouseHold() {
    m_mouseDown = false;
    m_setting = true;
    setSliderPosition(m_position);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QScrollBar::mouseReleaseEvent(&release);
    m_setting = false;
    SetPos(m_position);
}

// The keys of a Windows scroll-bar control, whatever the orientation: Qt's
// own mapping inverts some of them for scroll bars.
int NotifyScrollBar::KeyCode(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return ScrollCode::kLineUp;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return ScrollCode::kLineDown;
    case Qt::Key_PageUp:
        return ScrollCode::kPageUp;
    case Qt::Key_PageDown:
        return ScrollCode::kPageDown;
    case Qt::Key_Home:
        return ScrollCode::kTop;
    case Qt::Key_End:
        return ScrollCode::kBottom;
    default:
        return -1;
    }
}

std::int64_t NotifyScrollBar::MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NotifyScrollBar::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCode(event->key());
    if (code < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
    SendForKey(*event, code);
}

// One notification for each key press; a held key's repeats only as fast as
// the handler gets through them, and none once a box has taken the input
// (see KeyRepeatGate). With the camera activity in place, the operation a
// press started is under way until its loop goes idle: repeats delivered
// before then queued up behind it.
void NotifyScrollBar::SendForKey(const QKeyEvent& event, int code) {
    const CameraActivity* activity = CameraActivity::Installed();
    const bool stillBusy = activity && activity->Operating();
    if (!m_keyRepeat.Admit(event.isAutoRepeat(), MonotonicMs(), stillBusy)) {
        return;
    }
    if (!event.isAutoRepeat()) {
        m_keyRepeat.Pressed();
        ControlHold::Begin(this, [this] { m_keyRepeat.EndHold(); });
    }
    Send(code, m_position);
    m_keyRepeat.Done(MonotonicMs());
}

void NotifyScrollBar::keyReleaseEvent(QKeyEvent* event) {
    if (KeyCode(event->key()) < 0) {
        QScrollBar::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) {
        ControlHold::Finish(this);
        Send(ScrollCode::kEndScroll, m_position);
    }
}

// A scroll-bar control ignores the wheel; its window may use it.
void NotifyScrollBar::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

// Styles draw no focus on a scroll bar; a keyboard user needs to see which
// slider the arrow keys move.
void NotifyScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

// While a camera transfer waits the event loop runs on, and with it the
// bar's repeat timer: a report then would start an operation inside the one
// under way, so none is made.
bool NotifyScrollBar::CameraWaiting() {
    const CameraActivity* activity = CameraActivity::Installed();
    return activity && activity->Waiting();
}

// While a box is open above the bar (the error box of its own failed write)
// the box's event loop runs, and with it the bar's timers (an arrow's
// repeat): nothing the bar does then comes from the operator, so it reports
// nothing until the box has gone.
bool NotifyScrollBar::UnderABox() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != window() && !modal->isAncestorOf(this);
}
