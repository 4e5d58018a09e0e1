#pragma once

#include <QPointer>

class TemplateForm;

// An edit that admits only characters of the camera's character set (and
// Backspace). It takes over one edit of a template form: every character
// typed into that edit passes OnChar first. Characters that take two bytes in
// code page 932 are refused whole, so none is ever entered.
class CCharFilterEdit {
public:
    // The notification code a refusal sends to the form's receiver, as a
    // command with the edit's id.
    static constexpr int kRejectNotification = 0x8000;
    // The receiver's answer that keeps the beep off.
    static constexpr long kNoBeep = -1;

    CCharFilterEdit() = default;
    virtual ~CCharFilterEdit();
    CCharFilterEdit(const CCharFilterEdit&) = delete;
    CCharFilterEdit& operator=(const CCharFilterEdit&) = delete;

    // Takes over edit `id` of `form` (leaving any edit taken before); false,
    // with nothing changed, when the form has no edit with that id.
    bool SubclassDlgItem(int id, TemplateForm& form);
    bool IsAttached() const { return !m_form.isNull(); }
    int Id() const { return m_id; }

    // Whether the edit takes typed character `c`; a refused one has been
    // reported through OnRejectChar.
    bool OnChar(char32_t c);

protected:
    // Tells the form's receiver (command kRejectNotification with the edit's
    // id) and beeps unless the receiver answers kNoBeep.
    virtual void OnRejectChar();

private:
    void Detach();

    QPointer<TemplateForm> m_form;
    int m_id = 0;
};
