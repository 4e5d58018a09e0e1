#pragma once

#include "template_dialog.h"

// The serial port dialog (template 133): COM1 or COM2. Its baud-rate buttons
// are disabled for good, so it keeps 19200 baud or falls back to 9600.
class CSerialPortDlg : public TemplateDialog {
public:
    static constexpr int kCom1 = 1100;
    static constexpr int kCom2 = 1101;
    static constexpr int kBaud9600 = 1102;
    static constexpr int kBaud19200 = 1103;

    explicit CSerialPortDlg(QWidget* parent = nullptr);
    ~CSerialPortDlg() override;

    // Preset by the caller before DoModal and read back after OK.
    int m_nPort = 1;
    int m_nBaudRate = 9600;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& exchange) override;
};
