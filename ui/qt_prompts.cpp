/*
 * Shows the Prompts questions with Qt's standard dialogs. Each prompt first ends any held control,
 * picks an owner through Owner, turns the request into dialog settings, and runs the dialog
 * modally while an ArrowWhileAsking lives. Answers come back in Prompts terms: a MessageResult, or
 * a UTF-8 string with no value on cancel.
 */
#include "qt_prompts.h"

#include "arrow_while_asking.h"
#include "control_hold.h"
#include "string_ids.h"
#include "string_table.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Reads the bytes as UTF-8; passing the size means no terminator is needed and embedded NUL bytes
// are kept.
QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Qt reads the patterns from the parentheses of the filter's name, so the
// name's own parentheses give way to the filter's patterns ("All Files (*.*)"
// with "*" matches names without a dot too).
QString NameFilter(const FileFilter& filter) {
    QString name = ToQt(filter.name);
    // Example: name "VRH57 Files (*.h57)" with patterns "*.h57;*.H57" is cut to "VRH57 Files" and
    // becomes "VRH57 Files (*.h57 *.H57)", the space-separated form Qt reads.
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open >= 0) {
        name = name.left(open).trimmed();
    }
    QString patterns = ToQt(filter.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return name + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

} // namespace

QWidget* QtPrompts::Owner(bool ownerless) const {
    if (ownerless) {
        return nullptr;
    }
    // A box opened from inside another dialog belongs to that dialog, so it stays above it;
    // m_owner is a QPointer and reads as null once its window is gone, which gives a top-level
    // box.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return m_owner;
}

MessageResult QtPrompts::ShowMessage(const MessageBoxRequest& request) {
    // A control still holding the mouse would miss its release once the box takes the input, so
    // any hold is ended first.
    ControlHold::EndAny();
    const std::string caption =
        request.caption.empty() ? LoadString(StringId::kAppTitle) : request.caption;
    QMessageBox box(ToQt(request.icon), ToQt(caption), ToQt(request.text), QMessageBox::NoButton,
                    Owner(request.ownerless));
    box.setTextFormat(Qt::PlainText);
    if (!request.detail.empty()) {
        box.setDetailedText(ToQt(request.detail));
    }
    if (request.buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    // Stop has the reject role but is not the escape button, so Escape still answers OK; exec()
    // returns no standard button for it, so it is recognised through clickedButton.
    const QAbstractButton* stop =
        request.buttons == MessageButtons::OkStop
            ? box.addButton(QStringLiteral("Stop"), QMessageBox::RejectRole)
            : nullptr;
    const ArrowWhileAsking arrow;
    const int answer = box.exec();
    if (stop && box.clickedButton() == stop) {
        return MessageResult::Abort;
    }
    switch (answer) {
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    default:
        // Any other return, such as OK, maps to the answer Escape would give these buttons.
        return EscapeAnswer(request.buttons);
    }
}

std::optional<std::string> QtPrompts::PromptFile(const FilePromptRequest& request) {
    ControlHold::EndAny();
    QFileDialog dialog(Owner(request.ownerless), ToQt(request.title));
    QStringList filters;
    for (const auto& filter : request.filters) {
        filters << NameFilter(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // value() falls back to the first filter when selectedFilter is negative or past the end,
        // e.g. 3 with two filters.
        dialog.selectNameFilter(filters.value(request.selectedFilter, filters.front()));
    }
    QString suffix = ToQt(request.defaultExtension);
    // QFileDialog wants the suffix without its dot: ".H57" and "H57" both give "H57"; an empty
    // extension adds none.
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before replacing by default, so the question is switched off unless
        // kOverwritePrompt asks for it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.options & FilePromptOption::kOverwritePrompt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Without kFileMustExist the open prompt can return a name that does not exist.
        dialog.setFileMode((request.options & FilePromptOption::kFileMustExist)
                               ? QFileDialog::ExistingFile
                               : QFileDialog::AnyFile);
    }
    if (!request.initialPath.empty()) {
        dialog.selectFile(ToQt(request.initialPath));
    }
    const ArrowWhileAsking arrow;
    // An accepted dialog with no selection still counts as cancelled; only the first selected file
    // is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtPrompts::PromptText(const TextPromptRequest& request) {
    ControlHold::EndAny();
    QInputDialog dialog(Owner(request.ownerless));
    dialog.setWindowTitle(request.title.empty() ? ToQt(LoadString(StringId::kAppTitle))
                                                : ToQt(request.title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(ToQt(request.label));
    dialog.setTextValue(ToQt(request.initialText));
    const ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

void QtPrompts::Beep() {
    QApplication::beep();
}
