#pragma once

// Driving real widgets as a person would: clicks where a click takes, typing,
// the event loop run until it goes idle, and answering the next modal dialog.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace widget_test {

// Counts the paint events of the widgets it is installed on as an event
// filter: a paint that arrives while the test waits shows the window alive.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    int paints = 0;
};

// The middle of one part of a scroll bar (an arrow, the trough on one side of
// the thumb, the thumb itself) as its style draws it, where a hand presses.
inline QPoint PartCentre(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// Clicks a push button in its middle and a radio button on its indicator.
inline void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QPoint at = control->rect().center();
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        at = radio->style()
                 ->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio)
                 .center();
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
}

// Replaces the text of an edit by typing `text` (nothing: the edit is emptied).
inline void Type(QWidget* edit, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

// Runs the event loop until it is about to wait for events, i.e. until the
// application's idle handling has run (it hangs on the same signal, earlier).
// Bounded: gives up after 10 s, which the caller's assertions then show.
inline void RunUntilIdle() {
    QEventLoop loop;
    const auto connection =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
}

// Runs `step` on the modal dialog that opens next, once its loop runs; a
// dialog still open after the step is ended with 99 so that a failing test
// cannot hang.
inline void OnNextModal(std::function<void(QDialog&)> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is open";
            return;
        }
        step(*dialog);
        if (dialog->isVisible()) {
            dialog->done(99);
        }
    });
}

} // namespace widget_test
