/*
 * Shows the differences between the document and the camera in a modal table with three buttons,
 * each ending the dialog with its own Choice number. The constructor fills a read-only
 * three-column table from the rows and names it for screen readers. It lays the buttons out
 * right-aligned beneath the table. Ask then runs the dialog and turns exec's result back into a
 * Choice. Every text comes from CompareTextsIn for the given language.
 */
#include "compare_dlg.h"

#include "arrow_while_asking.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CCompareDlg::CCompareDlg(const std::vector<Row>& rows, TemplateLanguage language,
                         QWidget* parent)
    : QDialog(parent) {
    const CompareTexts& texts = CompareTextsIn(language);
    setWindowTitle(Text(texts.title));

    m_table = new QTableWidget(static_cast<int>(rows.size()), 3, this);
    m_table->setHorizontalHeaderLabels(
        {Text(texts.parameterColumn), Text(texts.documentColumn), Text(texts.cameraColumn)});
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const Row& difference = rows[static_cast<std::size_t>(row)];
        int column = 0;
        for (const std::string* cell :
             {&difference.name, &difference.documentValue, &difference.cameraValue}) {
            m_table->setItem(row, column++, new QTableWidgetItem(Text(*cell)));
        }
    }
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons instead of moving between cells, as the tab order set
    // below expects.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnsToContents();
    m_table->setAccessibleName(Text(texts.tableName));
    // Starts on the first cell, so keyboard users have a current row at once.
    m_table->setCurrentCell(0, 0);

    auto* label = new QLabel(Text(texts.tableName) + QLatin1Char(':'), this);
    label->setBuddy(m_table);

    m_write = AddButton(texts.writeDifferences, kWriteDifferences);
    m_take = AddButton(texts.takeCameraValues, kTakeCameraValues);
    m_close = AddButton(texts.close, kClose);
    m_close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_write, m_take, m_close}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    setTabOrder(m_table, m_write);
    setTabOrder(m_write, m_take);
    setTabOrder(m_take, m_close);
    m_table->setFocus();
    resize(qMax(sizeHint().width(), 560), 360);
}

CCompareDlg::Choice CCompareDlg::Ask() {
    const ArrowWhileAsking arrow;
    // exec returns the value given to done, which AddButton sets to the button's Choice number.
    // Esc and the close box reject with 0, which is kClose.
    return static_cast<Choice>(exec());
}

QPushButton* CCompareDlg::AddButton(const char* text, int choice) {
    auto* button = new QPushButton(Text(text), this);
    // The accessible name drops the mnemonic mark, so a screen reader does not speak the ampersand
    // or the bracketed letter.
    button->setAccessibleName(Text(WithoutMnemonic(text)));
    connect(button, &QPushButton::clicked, this, [this, choice] { done(choice); });
    return button;
}
