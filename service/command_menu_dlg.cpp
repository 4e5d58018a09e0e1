/*
 * Connects the command menu's template controls to the register model and the row operations.
 * OnCommand sorts clicks into area or page changes, single-row transfers and all-data transfers.
 * Each transfer reads the mode and area from the radios checked at that moment, and wraps the form
 * in a RegisterRowBoxes for the length of the call.
 */
#include "command_menu_dlg.h"

#include "camera_activity.h"
#include "camera_unit.h"
#include "prompts.h"
#include "register_rows.h"
#include "service_control_ids.h"
#include "service_link.h"
#include "template_form.h"
#include "template_language.h"

namespace {

// The 32 rows' boxes as the row operations read and fill them.
class RegisterRowBoxes final : public RegisterRowsView {
public:
    // Holds a reference to the form, so it is built on the stack inside a handler, only while the
    // dialog lives.
    explicit RegisterRowBoxes(TemplateForm& form) : m_form(form) {}

    std::string AddressText(int row) const override {
        return m_form.Text(CommandMenuId::AddressBox(row));
    }
    std::string DataText(int row) const override {
        return m_form.Text(CommandMenuId::DataBox(row));
    }
    void SetDataText(int row, const std::string& text) override {
        m_form.SetText(CommandMenuId::DataBox(row), text);
    }
    void ShowInputMessage(const char* text) override { AppMessageBox(text); }

private:
    TemplateForm& m_form;
};

// Which row a row button with an id from `firstId` on belongs to; -1 for
// any other id.
int RowOfButton(int id, int firstId) {
    // For example, firstId + 5 gives row 5, while firstId + 32 or any id below firstId gives -1.
    const int row = id - firstId;
    return row >= 0 && row < kRowsPerPage ? row : -1;
}

} // namespace

CCommandMenuDlg::CCommandMenuDlg(QWidget* parent)
    : CCommandMenuDlg(SystemTemplateLanguage(), parent) {}

CCommandMenuDlg::CCommandMenuDlg(TemplateLanguage language, QWidget* parent)
    : TemplateDialog(CommandMenuTemplate(language), parent) {}

CCommandMenuDlg::~CCommandMenuDlg() = default;

bool CCommandMenuDlg::OnInitDialog() {
    // The radios are checked before the rows are listed, because OnAreaOrPage reads the selection
    // back from the form.
    Form().SetChecked(AreaSpecOf(kInitialArea).radioId, true);
    Form().SetChecked(PageRadioId(kInitialPage), true);
    Form().SetChecked(ModeRadioId(kInitialMode), true);
    OnAreaOrPage();
    NameRowControls();
    TemplateDialog::OnInitDialog();
    // READ has the focus at first, although the area group's tab stop comes
    // before it in the tab order.
    Form().Control(CommandMenuId::kAllDataRead)->setFocus(Qt::TabFocusReason);
    return false;
}

// The rows' controls share their column's name; the row number tells them apart.
void CCommandMenuDlg::NameRowControls() {
    using namespace CommandMenuId;
    for (int row = 0; row < kRowsPerPage; ++row) {
        for (const int id : {AddressBox(row), DataBox(row), WriteButton(row), ReadButton(row)}) {
            QWidget* control = Form().Control(id);
            // For example, a row-0 control keeps its existing name with " 1" appended, and a
            // row-31 control gets " 32".
            control->setAccessibleName(control->accessibleName() + QStringLiteral(" ") +
                                       QString::number(row + 1));
        }
    }
}

bool CCommandMenuDlg::OnCommand(CommandMessage& message) {
    if (message.code != CommandCode::kClicked) {
        return TemplateDialog::OnCommand(message);
    }
    const int id = message.id;
    // Any click on an area or page radio relists the rows, even a click on the radio already
    // checked, so typed addresses and data are lost.
    if (AreaForRadio(id) || PageForRadio(id)) {
        OnAreaOrPage();
        return true;
    }
    if (const int row = RowOfButton(id, CommandMenuId::kFirstWriteButton); row >= 0) {
        OnRowWrite(row);
        return true;
    }
    if (const int row = RowOfButton(id, CommandMenuId::kFirstReadButton); row >= 0) {
        OnRowRead(row);
        return true;
    }
    switch (id) {
    case CommandMenuId::kAllDataWrite:
        OnAllDataWrite();
        return true;
    case CommandMenuId::kAllDataRead:
        OnAllDataRead();
        return true;
    default:
        // The mode radios need nothing: the mode is read at each transfer.
        return TemplateDialog::OnCommand(message);
    }
}

// Anything other than the FPGA radio being checked counts as EEPROM.
RegisterMode CCommandMenuDlg::SelectedMode() const {
    return Form().IsChecked(ModeRadioId(RegisterMode::Fpga)) ? RegisterMode::Fpga
                                                             : RegisterMode::Eeprom;
}

// Scans the areas in radio order and returns the first one that is checked.
RegisterArea CCommandMenuDlg::SelectedArea() const {
    for (const AreaSpec& spec : RegisterAreas()) {
        if (Form().IsChecked(spec.radioId)) {
            return spec.area;
        }
    }
    // Radio clicks and arrow keys always leave one area checked once the
    // dialog is initialised.
    return kInitialArea;
}

// Page numbers 0 to 7 map to consecutive radio ids through PageRadioId.
int CCommandMenuDlg::SelectedPage() const {
    for (int page = 0; page < kPageCount; ++page) {
        if (Form().IsChecked(PageRadioId(page))) {
            return page;
        }
    }
    return kInitialPage;
}

void CCommandMenuDlg::OnAreaOrPage() {
    const PageRows rows = FillRows(SelectedArea(), SelectedPage());
    for (int row = 0; row < kRowsPerPage; ++row) {
        // For example, COMMON on page 3 lists 60 to 7E and leaves the last row's two boxes empty,
        // since 7F is past its last address.
        const RowText& text = rows[static_cast<std::size_t>(row)];
        Form().SetText(CommandMenuId::AddressBox(row), text.address);
        Form().SetText(CommandMenuId::DataBox(row), text.data);
    }
}

void CCommandMenuDlg::OnRowWrite(int row) {
    // A new link to theCamera and a new view of the form are made for each click, and neither
    // outlives the handler.
    SerialServiceLink link{theCamera};
    RegisterRowBoxes boxes{Form()};
    WriteRow(link, boxes, SelectedMode(), SelectedArea(), row);
}

void CCommandMenuDlg::OnRowRead(int row) {
    SerialServiceLink link{theCamera};
    RegisterRowBoxes boxes{Form()};
    ReadRow(link, boxes, SelectedMode(), SelectedArea(), row);
}

void CCommandMenuDlg::OnAllDataWrite() {
    // Held across all 32 row transfers and released when the handler returns.
    const CameraActivity::StoppableSteps stoppable;
    SerialServiceLink link{theCamera};
    RegisterRowBoxes boxes{Form()};
    WriteAllRows(link, boxes, SelectedMode(), SelectedArea());
}

void CCommandMenuDlg::OnAllDataRead() {
    const CameraActivity::StoppableSteps stoppable;
    SerialServiceLink link{theCamera};
    RegisterRowBoxes boxes{Form()};
    ReadAllRows(link, boxes, SelectedMode(), SelectedArea());
}
