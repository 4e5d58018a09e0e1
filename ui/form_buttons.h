#pragma once

#include <QPushButton>
#include <QRadioButton>
#include <functional>

// The buttons a template form builds for its radio buttons. Both behave as
// Windows' automatic radio buttons: a click always leaves the button checked
// (a click on the checked button keeps it checked and still reports the
// click), and the arrow keys are handed to the form, which moves the
// selection within the button's radio group.

// Moves from `button` `step` places (-1 back, +1 on) within its group; true
// when the key was used.
using RadioArrowHandler = std::function<bool(QAbstractButton* button, int step)>;

// A plain automatic radio button.
class AutoRadioButton : public QRadioButton {
public:
    AutoRadioButton(const QString& text, QWidget* parent);
    void SetArrowHandler(RadioArrowHandler handler) { m_arrows = std::move(handler); }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RadioArrowHandler m_arrows;
};

// An automatic radio button drawn as a push button: held down while checked,
// on a face in the palette's highlight colour (see CheckedFaceColor), so the
// checked button of a group shows in any palette.
class PushRadioButton : public QPushButton {
public:
    PushRadioButton(const QString& text, QWidget* parent);
    void SetArrowHandler(RadioArrowHandler handler) { m_arrows = std::move(handler); }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RadioArrowHandler m_arrows;
};

// The step an arrow key stands for within a radio group: -1 for Up and Left,
// +1 for Down and Right, 0 for any other key.
int RadioArrowStep(int key);
