#pragma once

#include "form_events.h"

#include <QDialog>
#include <string>

class DataExchange;
class TemplateForm;
struct DialogTemplate;

// A dialog laid out by a template, modal (DoModal) or modeless (Create, then
// show()). Subclasses override the hooks: OnInitDialog, DoDataExchange,
// OnCommand (calling the base for what they do not handle), OnOK, OnCancel,
// and the scroll and up-down notifications of FormEvents.
//
// Keys and close box, as Windows' dialog manager has them: Enter presses the
// focused push button, else the default push button, else sends command 1
// (OK) even when no control has id 1; Escape and the close box send command 2
// (Cancel). Commands 1 and 2 reach OnCommand like any other, whose default
// calls OnOK and OnCancel. The caption is the template's.
class TemplateDialog : public QDialog, public FormEvents {
public:
    explicit TemplateDialog(const DialogTemplate& dialog, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    // Builds the window if needed, runs OnInitDialog, shows the dialog modally
    // and returns the id it was ended with (EndDialog), e.g. 1 or 2.
    int DoModal();

    // Builds the window and runs OnInitDialog, leaving the dialog hidden for
    // modeless use; false when it exists already.
    bool Create();

    // Ends the dialog with `result`: a modal one returns it from DoModal, a
    // modeless one is hidden (not destroyed).
    void EndDialog(int result);

    // Exchanges data through DoDataExchange: `saving` true from the controls
    // into the members, false the other way. false when an item failed.
    bool UpdateData(bool saving = true);

    TemplateForm& Form() { return *m_form; }
    const TemplateForm& Form() const { return *m_form; }

    // Routes commands 1 (OnOK) and 2 (OnCancel); false for any other.
    bool OnCommand(CommandMessage& message) override;

    // Sends a command to this dialog as a control or key would; returns its answer.
    long SendCommand(int id, int code = CommandCode::kClicked);

    // Closing by the close box or Escape: command 2.
    void reject() override;
    // Windows has no separate accept path: command 1.
    void accept() override;

protected:
    // Default: data into the controls; true gives the focus to the first tab stop.
    virtual bool OnInitDialog();
    // Default: nothing to exchange.
    virtual void DoDataExchange(DataExchange& exchange);
    // Default: data from the controls, then EndDialog(1) unless that failed.
    virtual void OnOK();
    // Default: EndDialog(2).
    virtual void OnCancel();

    void keyPressEvent(QKeyEvent* event) override;

private:
    void Initialise();

    TemplateForm* m_form;
    bool m_created = false;
};
