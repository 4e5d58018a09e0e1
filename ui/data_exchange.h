#pragma once

#include <string>

class TemplateForm;

// One pass of data exchange between a form's controls and a dialog's or
// view's members, in the direction UpdateData asks for. DoDataExchange lists
// the items; each call moves one item one way.
class DataExchange {
public:
    DataExchange(TemplateForm& form, bool saving) : m_form(form), m_saving(saving) {}

    // true: from the controls into the members; false: members into controls.
    bool Saving() const { return m_saving; }
    TemplateForm& Form() { return m_form; }

    // A radio group (given by any of its buttons) and the index of its
    // checked button: towards the controls the button with that index is
    // checked and the others cleared; from the controls the member becomes
    // the checked button's index, -1 when none is.
    void Radio(int idInGroup, int& index);

    // The text of an edit, label or button (UTF-8).
    void Text(int id, std::string& text);

    // Marks the exchange failed (bad input); UpdateData then returns false.
    void Fail() { m_failed = true; }
    bool Failed() const { return m_failed; }

private:
    TemplateForm& m_form;
    bool m_saving;
    bool m_failed = false;
};
