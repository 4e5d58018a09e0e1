/*
 * Drives the Qt implementation of the application's prompts (message boxes, file choosers and text
 * input) and checks what each request becomes in the dialog and what comes back. Every prompt runs
 * its own modal loop, so each test queues its checks with OnModal before the call that opens the
 * dialog. OnModal's step inspects or works the widget, and any dialog the step leaves open is
 * rejected, so the prompt returns its cancel value.
 */
#include "qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal widget once the prompt's own loop runs, and closes it
// should the step leave it open, so that a failing test cannot hang.
template <class Widget> void OnModal(std::function<void(Widget*)> step) {
    // A zero-delay single shot only fires once the event loop runs, which here is the modal loop
    // the prompt starts after this call returns.
    QTimer::singleShot(0, [step] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        // ASSERT_NE only returns from this lambda, so a missing modal skips the step but does not
        // stop the test.
        ASSERT_NE(widget, nullptr);
        step(widget);
        if (widget->isVisible()) {
            widget->reject();
        }
    });
}

TEST(QtPromptsTest, MessageBoxShowsTheRequestAndReturnsTheButton) {
    QtPrompts prompts;
    OnModal<QMessageBox>([](QMessageBox* box) {
        // No caption is set in the request, so the box must show the application's own title.
        EXPECT_EQ(box->windowTitle(), QStringLiteral(" VR-QXXPLK/SLK CONTROL"));
        EXPECT_EQ(box->text(), QStringLiteral("Save changes to x?"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->detailedText(), QStringLiteral("why"));
        box->button(QMessageBox::No)->click();
    });
    // Clicking No must map back to MessageResult::No, not to a raw Qt button value.
    MessageBoxRequest request;
    request.text = "Save changes to x?";
    request.buttons = MessageButtons::YesNoCancel;
    request.detail = "why";
    EXPECT_EQ(prompts.ShowMessage(request), MessageResult::No);

    // This step clicks nothing, so OnModal rejects the box, and a request with the default buttons
    // still answers Ok.
    OnModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Euresys"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
    });
    // The request is reset so that the text, buttons and detail of the first box do not carry
    // over.
    request = {};
    request.text = "board";
    request.caption = "Euresys";
    // MessageIcon::Stop is expected to show as Qt's Critical icon.
    request.icon = MessageIcon::Stop;
    EXPECT_EQ(prompts.ShowMessage(request), MessageResult::Ok);
}

TEST(QtPromptsTest, FilePromptTakesFiltersAndExtension) {
    QtPrompts prompts;
    OnModal<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("OPEN DLL FILE"));
        // The label text before the bracket is kept and the pattern goes inside it, so "all file
        // (*.*)" with pattern "*" shows as "all file (*)".
        EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("dll file (*.dll)"),
                                                      QStringLiteral("all file (*)")}));
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dll"));
        // kFileMustExist is expected to give ExistingFile mode and an open dialog, not a save
        // dialog.
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    });
    FilePromptRequest request;
    request.title = "OPEN DLL FILE";
    request.filters = {{"dll file (*.dll)", "*.dll"}, {"all file (*.*)", "*"}};
    request.defaultExtension = "dll";
    request.options = FilePromptOption::kFileMustExist | FilePromptOption::kPathMustExist;
    // The step chooses no file, so OnModal's reject makes the prompt return no path.
    EXPECT_EQ(prompts.PromptFile(request), std::nullopt);
}

// Typed by hand into the field: Enter gives the text, Escape gives nothing.
TEST(QtPromptsTest, TextPromptGivesWhatIsTypedOrNothing) {
    QtPrompts prompts;
    TextPromptRequest request;
    request.title = "COM4 on the network";
    request.label = "Serial device server:";
    request.initialText = "rfc2217://";
    OnModal<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("COM4 on the network"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Serial device server:"));
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("rfc2217://"));
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("10.1.3.20:4001"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(prompts.PromptText(request), "rfc2217://10.1.3.20:4001");

    OnModal<QInputDialog>([](QInputDialog* dialog) {
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Escape);
    });
    EXPECT_EQ(prompts.PromptText(request), std::nullopt);
}

} // namespace
