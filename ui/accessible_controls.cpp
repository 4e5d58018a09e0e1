/*
 * Gives screen readers a slider and a choice interface for controls whose parent is a
 * TemplateForm. Each accessible action goes the mouse's way: scroll bar steps and set values
 * become NotifyScrollBar::Request calls, and a toggle or press becomes a click.
 * FormControlInterface is the factory Qt asks for each object. InstallAccessibleControls registers
 * it once, and RenewAccessibleInterface drops a cached interface so the next query builds a fresh
 * one.
 */
#include "accessible_controls.h"

#include "form_buttons.h"
#include "notify_scroll_bar.h"
#include "scroll_codes.h"
#include "template_form.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>

namespace {

// The value text tied to `control`: the label beside it whose buddy it is.
QLabel* ValueLabelOf(const QWidget* control) {
    if (control->parentWidget() == nullptr) {
        return nullptr;
    }
    // Only the parent's direct children are searched, so the label must be a sibling of the
    // control, and the first match wins.
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control) {
            return label;
        }
    }
    return nullptr;
}

class AccessibleSlider final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(NotifyScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) {
            if (const QLabel* label = ValueLabelOf(Bar())) {
                return label->text().trimmed();
            }
            return QString::number(Bar()->Pos());
        }
        return QAccessibleWidget::text(which);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (Bar()->isEnabled()) {
            names << increaseAction() << decreaseAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == increaseAction()) {
            // Increase is a line-down step and decrease a line-up step, both from the current
            // position, as the bar's arrows send them.
            Request(ScrollCode::kLineDown, Bar()->Pos());
        } else if (action == decreaseAction()) {
            Request(ScrollCode::kLineUp, Bar()->Pos());
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QVariant currentValue() const override { return Bar()->Pos(); }
    void setCurrentValue(const QVariant& value) override {
        // A set value is sent as a thumb-position request with the value converted to int, not set
        // directly, so the bar's own request handling decides what follows.
        Request(ScrollCode::kThumbPosition, value.toInt());
    }
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    NotifyScrollBar* Bar() const { return static_cast<NotifyScrollBar*>(widget()); }

    // Every request passes through this enabled check, so a disabled bar ignores setCurrentValue
    // as well as the step actions.
    void Request(int code, int position) {
        if (Bar()->isEnabled()) {
            Bar()->Request(code, position);
        }
    }
};

// A radio button or check box of a form: Toggle is a click, so that the
// form's rules (one write, the group's other buttons cleared, the controls
// it enables) follow as they do for the mouse.
class AccessibleChoice final : public QAccessibleWidget {
public:
    AccessibleChoice(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text which) const override {
        QString text = QAccessibleWidget::text(which);
        // A button with no accessible name set falls back to its own text with all ampersands
        // removed, so "&Auto" reads "Auto".
        if (which == QAccessible::Name && text.isEmpty()) {
            text = Button()->text().remove(QLatin1Char('&'));
        }
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Reported as checkable whatever the button's own flag says, since radio buttons reach
        // here too.
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (Button()->isEnabled()) {
            names << toggleAction() << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Both actions click, so toggle and press behave alike, and neither does anything while
        // the button is disabled.
        if (action == toggleAction() || action == pressAction()) {
            if (Button()->isEnabled()) {
                Button()->click();
            }
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* FormControlInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Only widgets directly inside a TemplateForm are handled; returning nullptr leaves every
    // other object to Qt's other factories and default interfaces.
    if (widget == nullptr || dynamic_cast<TemplateForm*>(widget->parentWidget()) == nullptr) {
        return nullptr;
    }
    if (auto* bar = dynamic_cast<NotifyScrollBar*>(widget)) {
        return new AccessibleSlider(bar);
    }
    // The two radio types are matched before the checkable test below, so they are not reported as
    // check boxes.
    if (dynamic_cast<AutoRadioButton*>(widget) || dynamic_cast<PushRadioButton*>(widget)) {
        return new AccessibleChoice(static_cast<QAbstractButton*>(widget),
                                    QAccessible::RadioButton);
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button != nullptr && button->isCheckable()) {
        return new AccessibleChoice(button, QAccessible::CheckBox);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    // The function-local static runs the installation once, however many times this is called.
    static const bool installed = [] {
        QAccessible::installFactory(FormControlInterface);
        return true;
    }();
    (void)installed;
}

void RenewAccessibleInterface(QWidget* control) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control)) {
        // Deleting the cached interface makes Qt's next query go to the factories again, which
        // then see the finished control.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}
