#pragma once

#include "compare_texts.h"

#include <QDialog>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

// The differences between the document and the camera, one row each, and
// what to do about them. Enter presses the button that has the focus (Close
// from the table), Esc closes; nothing is written unless a button says so.
class CCompareDlg final : public QDialog {
public:
    struct Row {
        std::string name;
        std::string documentValue;
        std::string cameraValue;
    };
    // What the operator chose; Close also for Esc and the window's close.
    enum Choice { kClose = 0, kWriteDifferences = 1, kTakeCameraValues = 2 };

    CCompareDlg(const std::vector<Row>& rows, TemplateLanguage language, QWidget* parent = nullptr);

    // Shows the dialog until the operator chooses. The compare that read
    // the camera is still under way: the dialog shows the ordinary arrow.
    Choice Ask();

    QTableWidget* Table() const { return m_table; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* TakeButton() const { return m_take; }
    QPushButton* CloseButton() const { return m_close; }

private:
    QPushButton* AddButton(const char* text, int choice);

    QTableWidget* m_table;
    QPushButton* m_write;
    QPushButton* m_take;
    QPushButton* m_close;
};
