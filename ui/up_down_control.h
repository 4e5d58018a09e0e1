#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// An up-down (spin) control: two arrow buttons that ask, through the
// request callback, to change the control's position by +1 (up) or -1
// (down). The answer 0 lets the position change within the range (no
// wrapping); any other answer keeps it. The control never writes to its
// buddy: whoever answers sets the buddy's text if it wants to.
class UpDownControl : public QWidget {
public:
    // Receives (position, delta) and returns the answer.
    using Request = std::function<int(int position, int delta)>;

    explicit UpDownControl(QWidget* parent);

    void SetRequest(Request request) { m_request = std::move(request); }

    // The buddy's Up and Down keys act as the arrows (Windows' arrow-keys style).
    void AttachArrowKeys(QWidget* buddy);

    void SetRange(int minimum, int maximum);
    // Names the control and its two arrows for screen readers: `name`
    // followed by " up-down", " up" and " down".
    void SetAccessibleNames(const QString& name);
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    void SetPos(int position);
    int Pos() const { return m_position; }

    // What a click on the up (+1) or down (-1) arrow does.
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    Request m_request;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};
