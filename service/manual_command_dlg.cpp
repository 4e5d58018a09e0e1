/*
 * Binds the console template's Send and Read buttons to ManualSend and ManualRead. Each click
 * builds its own ManualCommandBoxes view over the form.
 */
#include "manual_command_dlg.h"

#include "camera_unit.h"
#include "dialog_template.h"
#include "manual_command.h"
#include "service_control_ids.h"
#include "service_link.h"
#include "template_form.h"

namespace {

// The console's two boxes as the manual command logic reads and fills them.
class ManualCommandBoxes final : public ManualCommandView {
public:
    // Keeps a reference to the form, so it lives only within a handler.
    explicit ManualCommandBoxes(TemplateForm& form) : m_form(form) {}

    std::string TransmissionText() const override {
        return m_form.Text(ManualCommandId::kTransmission);
    }
    void SetReceivedText(const std::string& text) override {
        m_form.SetText(ManualCommandId::kReceived, text);
    }

private:
    TemplateForm& m_form;
};

} // namespace

CManualCommandDlg::CManualCommandDlg(QWidget* parent)
    : TemplateDialog(ManualCommandTemplate(), parent) {}

CManualCommandDlg::~CManualCommandDlg() = default;

bool CManualCommandDlg::OnCommand(CommandMessage& message) {
    // Only clicks on Send and Read are handled here. Every other message, including the Exit
    // click, goes to TemplateDialog.
    if (message.code == CommandCode::kClicked) {
        switch (message.id) {
        case ManualCommandId::kSend:
            OnSend();
            return true;
        case ManualCommandId::kRead:
            OnRead();
            return true;
        default:
            break;
        }
    }
    return TemplateDialog::OnCommand(message);
}

void CManualCommandDlg::OnSend() {
    // A fresh link to theCamera is made for each click, and nothing is kept between transfers.
    SerialServiceLink link{theCamera};
    ManualCommandBoxes boxes{Form()};
    ManualSend(link, boxes);
}

void CManualCommandDlg::OnRead() {
    SerialServiceLink link{theCamera};
    ManualCommandBoxes boxes{Form()};
    ManualRead(link, boxes);
}
