/*
 * A widget that hosts a TemplateForm and registers itself as the form's event receiver. It moves
 * data between the controls and members through DoDataExchange, and its initial update fills the
 * controls before OnUpdate.
 */
#include "form_view.h"

#include "data_exchange.h"
#include "template_form.h"

FormView::FormView(const DialogTemplate& dialog, QWidget* parent)
    : QWidget(parent), m_form(new TemplateForm(dialog, this)) {
    m_form->SetEvents(this);
    setMinimumSize(m_form->sizeHint());
}

FormView::~FormView() {
    // Detaches the form from this view's events before the view is destroyed.
    m_form->SetEvents(nullptr);
}

bool FormView::UpdateData(bool saving) {
    DataExchange exchange(*m_form, saving);
    DoDataExchange(exchange);
    // True unless the exchange recorded a failure.
    return !exchange.Failed();
}

void FormView::OnInitialUpdate() {
    UpdateData(false);
    OnUpdate(nullptr, 0);
}

void FormView::OnUpdate(DocumentView*, long) {}

void FormView::DoDataExchange(DataExchange&) {}

QSize FormView::sizeHint() const {
    return m_form->sizeHint();
}
