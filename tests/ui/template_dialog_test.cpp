/*
 * Tests TemplateDialog, the dialog built from a dialog template with a form of controls, through
 * two small subclasses. PortDialog counts OnInitDialog calls, exchanges the checked radio index of
 * the group starting at 1100, and can fail the save step. CommDialog ends the dialog with 1111
 * itself when that button's command arrives. Both record every command id they get before passing
 * it on. RunModal queues a step for once the modal loop runs and ends the dialog with 99 if it is
 * still open, so results 1 and 2 come from the dialog's own OK and Cancel handling.
 */
#include "data_exchange.h"
#include "dialog_template.h"
#include "template_dialog.h"
#include "template_form.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A thin dialog over template 133, as the application writes its dialogs.
class PortDialog : public TemplateDialog {
public:
    PortDialog() : TemplateDialog(SerialPortTemplate()) {}

    int port = 1; // index of the checked port button
    bool failExchange = false;
    int initCalls = 0;
    std::vector<int> commands;

protected:
    bool OnInitDialog() override {
        ++initCalls;
        return TemplateDialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& exchange) override {
        // Radio exchanges the checked index of the group whose first button is 1100, both into the
        // controls at init and back into port on saving.
        exchange.Radio(1100, port);
        // Failing only on saving lets the initial exchange succeed, so the dialog opens and only
        // OK is refused.
        if (failExchange && exchange.Saving()) {
            exchange.Fail();
        }
    }
    bool OnCommand(CommandMessage& message) override {
        commands.push_back(message.id);
        // Passing on to the base class keeps its handling of OK, Cancel and the default button.
        return TemplateDialog::OnCommand(message);
    }
};

// A dialog over template 132, which has no default push button.
class CommDialog : public TemplateDialog {
public:
    CommDialog() : TemplateDialog(CommSelectTemplate()) {}
    std::vector<int> commands;

protected:
    bool OnCommand(CommandMessage& message) override {
        commands.push_back(message.id);
        // 1111 is a push button in template 132; ending here makes its id the DoModal result.
        if (message.id == 1111) {
            EndDialog(1111);
            return true;
        }
        return TemplateDialog::OnCommand(message);
    }
};

// Runs `dialog` modally and does `step` once its loop runs; a dialog still
// open after the step is ended with 99 so that a failing test cannot hang.
int RunModal(TemplateDialog& dialog, std::function<void()> step) {
    // Using the dialog as the timer's context drops the step if the dialog is destroyed first; the
    // dialog is captured by reference, so it must outlive the modal run, which it does here.
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        step();
        if (dialog.isVisible()) {
            dialog.EndDialog(99);
        }
    });
    return dialog.DoModal();
}

void Key(TemplateDialog& dialog, Qt::Key key) {
    // Keys go to the focused control when there is one, as a user's key press would, and to the
    // dialog itself otherwise.
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

TEST(TemplateDialogTest, CaptionAndSizeComeFromTheTemplate) {
    PortDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Serial Port Selection"));
    // The dialog is sized to its form's size hint, which comes from the template's size in dialog
    // units.
    EXPECT_EQ(dialog.size(), dialog.Form().sizeHint());
}

TEST(TemplateDialogTest, EnterPressesTheDefaultButtonAndExchangesData) {
    PortDialog dialog;
    // port 1 must check 1101 when the dialog opens; clicking 1100 and pressing Enter saves index
    // 0.
    dialog.port = 1;
    const int result = RunModal(dialog, [&] {
        EXPECT_TRUE(dialog.Form().IsChecked(1101)); // data went into the controls
        QTest::mouseClick(dialog.Form().Control(1100), Qt::LeftButton);
        Key(dialog, Qt::Key_Return);
    });
    // 1 is the OK result; initCalls shows OnInitDialog ran once for the whole modal run.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.port, 0);
    EXPECT_EQ(dialog.initCalls, 1);
}

TEST(TemplateDialogTest, EscapeAndTheCloseBoxGiveCancelWithoutExchange) {
    for (const bool closeBox : {false, true}) {
        PortDialog dialog;
        dialog.port = 0;
        const int result = RunModal(dialog, [&] {
            QTest::mouseClick(dialog.Form().Control(1101), Qt::LeftButton);
            if (closeBox) {
                dialog.close();
            } else {
                Key(dialog, Qt::Key_Escape);
            }
        });
        // Both ways give 2, the Cancel result, and skip the save exchange, so port stays 0 though
        // 1101 was clicked; the commands are that click and then 2.
        EXPECT_EQ(result, 2) << closeBox;
        EXPECT_EQ(dialog.port, 0) << closeBox;
        EXPECT_EQ(dialog.commands, (std::vector<int>{1101, 2})) << closeBox;
    }
}

TEST(TemplateDialogTest, FailedExchangeKeepsTheDialogOpen) {
    PortDialog dialog;
    dialog.failExchange = true;
    const int result = RunModal(dialog, [&] {
        Key(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
    });
    // 99 is RunModal's own result, so the failed exchange kept the dialog open until the step
    // ended.
    EXPECT_EQ(result, 99);
}

TEST(TemplateDialogTest, WithoutDefaultButtonEnterSendsOk) {
    CommDialog dialog;
    const int result = RunModal(dialog, [&] {
        // 1110 is disabled in template 132 and cannot take focus until it is enabled, which is
        // needed so the Enter key lands on an edit rather than a button.
        dialog.Form().Control(1110)->setEnabled(true);
        dialog.Form().Control(1110)->setFocus();
        Key(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.commands, (std::vector<int>{1}));
}

// The focused push button takes Enter even though it is not the default, and CommDialog's handler
// makes 1111 the result.
TEST(TemplateDialogTest, EnterPressesTheFocusedPushButton) {
    CommDialog dialog;
    const int result = RunModal(dialog, [&] {
        dialog.Form().Control(1111)->setFocus();
        Key(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1111);
    EXPECT_EQ(dialog.commands, (std::vector<int>{1111}));
}

TEST(TemplateDialogTest, InitialFocusIsTheFirstTabStop) {
    CommDialog dialog;
    // 1119 is expected to be the first control in template order with a tab stop.
    RunModal(dialog, [&] { EXPECT_EQ(dialog.focusWidget(), dialog.Form().Control(1119)); });
}

TEST(TemplateDialogTest, ModelessDialogIsCreatedHiddenAndHiddenByCancel) {
    PortDialog dialog;
    EXPECT_TRUE(dialog.Create());
    // A second Create refuses and does not run OnInitDialog again.
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // In a modeless dialog Cancel only hides it and still sets the result to 2.
    Key(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 2);
}

} // namespace
