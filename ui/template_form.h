#pragma once

#include "dialog_template.h"
#include "dialog_units.h"
#include "radio_groups.h"
#include "template_edit.h"

#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FormEvents;
class QAbstractButton;

// A dialog template turned into widgets: every control at its template place
// (dialog units of the dialog font), in template order, which is also the tab
// and radio-group order. Used as a dialog's body (TemplateDialog) and as a
// form view's face (FormView).
//
// Controls are reached by id; controls without an id are built all the same
// (reach them with ControlAt). Widgets by kind: push buttons QPushButton
// (never auto-default), radio buttons AutoRadioButton or, push-like,
// PushRadioButton, check boxes QCheckBox or a checkable QPushButton, group
// boxes GroupFrame (stacked behind the other controls and transparent to the
// mouse), static texts and value texts QLabel (value texts sunken), edits
// TemplateEdit, scroll bars NotifyScrollBar, up-down controls UpDownControl,
// the icon a QLabel with the application icon.
//
// Everything the controls report goes to the FormEvents receiver: clicks as
// commands (CommandCode::kClicked), scroll-bar notifications, up-down
// requests. A click on a radio button checks it and clears the other radio
// buttons of its group before the command is sent; a click on the checked
// one sends the command again. The arrow keys move the selection within a
// radio group to the next enabled, visible button (wrapping), which is
// checked and sends its command, as a click would. Tab reaches a radio group
// that has a tab stop at its checked button (at the tab stop while none is).
class TemplateForm : public QWidget {
public:
    // `dialog` is not copied: it must outlive the form (the templates of
    // res/ live for the whole run).
    explicit TemplateForm(const DialogTemplate& dialog, QWidget* parent = nullptr);

    const DialogTemplate& Template() const { return m_template; }
    const DialogUnits& Units() const { return m_units; }

    // Sets who receives the controls' notifications (not owned; nullptr: nobody).
    void SetEvents(FormEvents* events) { m_events = events; }
    FormEvents* Events() const { return m_events; }

    // The template's size in pixels.
    QSize sizeHint() const override;

    // --- Controls ---
    // The control with `id` (the first one, should two share it); nullptr when none.
    QWidget* Control(int id) const;
    // The control at template position `index`; nullptr when out of range.
    QWidget* ControlAt(std::size_t index) const;
    std::size_t ControlCount() const { return m_controls.size(); }
    // The id of `widget`, -1 when it is not one of the form's controls or has none.
    int IdOf(const QWidget* widget) const;
    // The template entry of `id`; nullptr when none.
    const ControlTemplate* TemplateOf(int id) const;
    // The first enabled, visible control with a tab stop: the initial focus.
    QWidget* FirstTabStop() const;
    // Whether `widget` is a push button (not a push-like radio or check box).
    bool IsPushButton(const QWidget* widget) const;
    // The id of the template's default push button; 0 when it has none.
    int DefaultButtonId() const;

    // --- State of any control (unknown ids are ignored, reads give false / "") ---
    void Enable(int id, bool enabled = true);
    bool IsEnabled(int id) const;
    void Show(int id, bool shown = true);
    // Whether the control is shown when the form is (not hidden by the template or Show).
    bool IsShown(int id) const;
    // Caption of a button or group box, text of a label or edit (UTF-8).
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;

    // --- Buttons ---
    // Sets one button's check state; other buttons keep theirs (as BM_SETCHECK).
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;

    // --- Radio groups ---
    const RadioGroups& Groups() const { return m_groups; }
    // The place of radio button `id`; none for other ids.
    std::optional<RadioPlace> FindRadio(int id) const;
    // The ids of the radio buttons in the group of radio button `idInGroup`.
    std::vector<int> GroupIds(int idInGroup) const;
    // The index of the checked button in the group of `idInGroup`; -1 when
    // none is checked or `idInGroup` is not a radio button.
    int CheckedIndex(int idInGroup) const;
    // Checks the button with `index` in the group of `idInGroup` and clears
    // the others; an index outside the group clears them all.
    void SetCheckedIndex(int idInGroup, int index);

    // --- Scroll bars ---
    void SetScrollRange(int id, int minimum, int maximum);
    std::pair<int, int> ScrollRange(int id) const;
    void SetScrollPos(int id, int position);
    int ScrollPos(int id) const;

    // --- Up-down controls ---
    void SetUpDownRange(int id, int minimum, int maximum);
    void SetUpDownPos(int id, int position);
    int UpDownPos(int id) const;

    // --- Edits ---
    // Installs `filter` on edit `id` (replacing any earlier one; an empty
    // filter removes it).
    void SetCharFilter(int id, CharFilter filter);

    // --- Commands ---
    // Sends command `id` with `code` to the receiver, as a control would;
    // returns the receiver's answer (0 when nobody answers).
    long SendCommand(int id, int code);

private:
    QWidget* Build(const ControlTemplate& control, std::size_t index);
    void UpdateGroupTabStop(int controlIndex);
    void OnButtonClicked(std::size_t index);
    bool MoveInGroup(QAbstractButton* from, int step);
    int IndexOf(int id) const;

    const DialogTemplate& m_template;
    DialogUnits m_units;
    RadioGroups m_groups;
    std::vector<QWidget*> m_controls;
    FormEvents* m_events = nullptr;
};
