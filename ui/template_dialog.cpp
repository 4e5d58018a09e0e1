/*
 * Runs a template-laid dialog in the Windows dialog-manager manner: Initialise marks it created
 * and calls OnInitDialog, which fills the controls through UpdateData and DoDataExchange. Buttons,
 * Enter, Escape and the close box all arrive as commands through the form's SendCommand and reach
 * OnCommand, then OnOK or OnCancel, which end the dialog through EndDialog and done().
 */
#include "template_dialog.h"

#include "control_hold.h"
#include "data_exchange.h"
#include "dialog_template.h"
#include "menu_128.h"
#include "template_form.h"

#include <QKeyEvent>
#include <QPushButton>

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, QWidget* parent)
    : QDialog(parent), m_form(new TemplateForm(dialog, this)) {
    // The form reports its controls' events to this dialog; the destructor unhooks it again.
    m_form->SetEvents(this);
    setWindowTitle(QString::fromUtf8(dialog.caption));
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (dialog.style & DialogStyle::kSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    setFixedSize(m_form->sizeHint());
}

TemplateDialog::~TemplateDialog() {
    // The form's controls must not call back into a half-destroyed dialog.
    m_form->SetEvents(nullptr);
}

void TemplateDialog::Initialise() {
    m_created = true;
    // When OnInitDialog returns false, the focus stays where Qt puts it.
    if (OnInitDialog()) {
        if (QWidget* first = m_form->FirstTabStop()) {
            first->setFocus(Qt::TabFocusReason);
        }
    }
}

// A modal dialog takes the input as a box does: the control that holds the
// mouse would never see its release and would go on repeating by itself.
int TemplateDialog::DoModal() {
    ControlHold::EndAny();
    Initialise();
    return exec();
}

bool TemplateDialog::Create() {
    if (m_created) {
        return false;
    }
    Initialise();
    return true;
}

void TemplateDialog::EndDialog(int result) {
    done(result);
}

bool TemplateDialog::UpdateData(bool saving) {
    DataExchange exchange(*m_form, saving);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

bool TemplateDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void TemplateDialog::DoDataExchange(DataExchange&) {}

void TemplateDialog::OnOK() {
    // When an exchange item fails, the dialog stays open.
    if (UpdateData(true)) {
        EndDialog(CommandId::kOk);
    }
}

void TemplateDialog::OnCancel() {
    EndDialog(CommandId::kCancel);
}

bool TemplateDialog::OnCommand(CommandMessage& message) {
    if (message.code != CommandCode::kClicked) {
        return false;
    }
    switch (message.id) {
    case CommandId::kOk:
        OnOK();
        return true;
    case CommandId::kCancel:
        OnCancel();
        return true;
    default:
        return false;
    }
}

long TemplateDialog::SendCommand(int id, int code) {
    return m_form->SendCommand(id, code);
}

void TemplateDialog::reject() {
    // Routed as a command, so a subclass's OnCommand sees the close box and Escape before OnCancel
    // does.
    SendCommand(CommandId::kCancel);
}

void TemplateDialog::accept() {
    SendCommand(CommandId::kOk);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // Only Shift and keypad modifiers count as plain, so Ctrl+Enter or Alt+Escape go to QDialog's
    // own handling.
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QWidget* focus = focusWidget();
        // A focused, enabled push button takes Enter even when it is not the default one.
        if (m_form->IsPushButton(focus) && focus->isEnabled()) {
            static_cast<QPushButton*>(focus)->click();
            return;
        }
        const int defaultId = m_form->DefaultButtonId();
        // Id 0 means no default button; a disabled default is skipped, and the key falls through
        // to command 1.
        if (defaultId != 0 && m_form->IsEnabled(defaultId)) {
            static_cast<QPushButton*>(m_form->Control(defaultId))->click();
            return;
        }
        SendCommand(CommandId::kOk);
        return;
    }
    QDialog::keyPressEvent(event);
}
