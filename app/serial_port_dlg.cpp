#include "serial_port_dlg.h"

#include "com_device_path.h"
#include "data_exchange.h"
#include "dialog_template.h"
#include "template_form.h"

CSerialPortDlg::CSerialPortDlg(QWidget* parent) : TemplateDialog(SerialPortTemplate(), parent) {}

CSerialPortDlg::~CSerialPortDlg() = default;

// Each COM button tells where that port lives on this machine.
bool CSerialPortDlg::OnInitDialog() {
    for (const auto& [id, port] : {std::pair{kCom1, 1}, std::pair{kCom2, 2}}) {
        if (QWidget* button = Form().Control(id)) {
            button->setToolTip(QString::fromStdString(ComDevicePath(port)));
        }
    }
    return TemplateDialog::OnInitDialog();
}

// Only COM2 and 19200 are told apart: any other port shows as COM1 and any
// other rate as 9600, and that is what comes back.
void CSerialPortDlg::DoDataExchange(DataExchange& exchange) {
    TemplateForm& form = exchange.Form();
    if (exchange.Saving()) {
        m_nPort = form.IsChecked(kCom2) ? 2 : 1;
        m_nBaudRate = form.IsChecked(kBaud19200) ? 19200 : 9600;
        return;
    }
    form.SetChecked(kCom2, m_nPort == 2);
    form.SetChecked(kCom1, m_nPort != 2);
    form.SetChecked(kBaud19200, m_nBaudRate == 19200);
    form.SetChecked(kBaud9600, m_nBaudRate != 19200);
}
