/*
 * Hooks a character filter into one edit of a TemplateForm. The form calls the filter for each
 * typed character, and the filter forwards it to OnChar. OnChar either accepts the character
 * through CharFilterAccepts or reports the refusal to the form and beeps.
 */
#include "char_filter_edit.h"

#include "char_filter.h"
#include "prompts.h"
#include "template_edit.h"
#include "template_form.h"

CCharFilterEdit::~CCharFilterEdit() {
    Detach();
}

bool CCharFilterEdit::SubclassDlgItem(int id, TemplateForm& form) {
    // The control is checked before anything is detached, so a wrong id leaves any earlier hook in
    // place.
    if (dynamic_cast<TemplateEdit*>(form.Control(id)) == nullptr) {
        return false;
    }
    Detach();
    m_form = &form;
    m_id = id;
    form.SetCharFilter(id, [this](char32_t c) { return OnChar(c); });
    return true;
}

// The form keeps the filter, which calls back into this object: take it away
// before this object goes.
void CCharFilterEdit::Detach() {
    // m_form is a QPointer and is null once the form is gone, so a destroyed form is never called.
    if (m_form) {
        m_form->SetCharFilter(m_id, {});
    }
    m_form = nullptr;
    m_id = 0;
}

bool CCharFilterEdit::OnChar(char32_t c) {
    if (CharFilterAccepts(c)) {
        return true;
    }
    OnRejectChar();
    return false;
}

void CCharFilterEdit::OnRejectChar() {
    // With no form, the answer is 0, which is not kNoBeep, so it still beeps.
    const long answer = m_form ? m_form->SendCommand(m_id, kRejectNotification) : 0;
    if (answer != kNoBeep) {
        CurrentPrompts().Beep();
    }
}
