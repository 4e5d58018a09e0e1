#pragma once

#include "form_events.h"
#include "sdi_document.h"

#include <QWidget>

class DataExchange;
class TemplateForm;
struct DialogTemplate;

// A view whose face is a template form (a form view): the main window's
// central widget. It receives its controls' notifications (FormEvents) and
// the menu commands routed to the view (CommandTarget::OnCommand), and is a
// view of the document (DocumentView).
class FormView : public QWidget, public FormEvents, public DocumentView {
public:
    explicit FormView(const DialogTemplate& dialog, QWidget* parent = nullptr);
    ~FormView() override;

    TemplateForm& Form() { return *m_form; }
    const TemplateForm& Form() const { return *m_form; }

    // Exchanges data through DoDataExchange (`saving`: controls into members).
    bool UpdateData(bool saving = true);

    // Default: data into the controls, then OnUpdate(nullptr, 0).
    void OnInitialUpdate() override;
    // Default: nothing.
    void OnUpdate(DocumentView* sender, long hint) override;

    QSize sizeHint() const override;

protected:
    // Default: nothing to exchange.
    virtual void DoDataExchange(DataExchange& exchange);

private:
    TemplateForm* m_form;
};
