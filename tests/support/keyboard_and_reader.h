#pragma once

// A window as a keyboard user and a screen reader meet it: the controls Tab
// reaches, one key press at a time, and the controls the accessibility tree
// offers, with their names.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace keyboard_test {

// Presses Tab (or Shift+Tab) on the focused control, as a hand does, until
// the focus comes back to where it started (at most `limit` presses); the
// controls focused on the way, the start last.
inline std::vector<QWidget*> TabCycle(bool backwards = false, int limit = 400) {
    std::vector<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr) {
        return visited;
    }
    for (int press = 0; press < limit; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        visited.push_back(now);
        if (now == start || now == nullptr) {
            break;
        }
    }
    return visited;
}

struct ReaderControl {
    std::string name;
    QAccessible::Role role;
    QObject* object;
};

inline bool IsOperable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

inline void CollectOperable(QAccessibleInterface* node, std::vector<ReaderControl>& into,
                            int depth = 0) {
    if (node == nullptr || !node->isValid() || depth > 20) {
        return;
    }
    if (node->state().invisible) {
        return;
    }
    if (IsOperable(node->role())) {
        into.push_back({node->text(QAccessible::Name).toStdString(), node->role(), node->object()});
    }
    for (int i = 0; i < node->childCount(); ++i) {
        CollectOperable(node->child(i), into, depth + 1);
    }
}

// Every control of `window` that a screen reader offers to operate (buttons,
// radio buttons, check boxes, edits, scroll bars, spin boxes), visible ones only.
inline std::vector<ReaderControl> OperableControls(QWidget* window) {
    std::vector<ReaderControl> controls;
    CollectOperable(QAccessible::queryAccessibleInterface(window), controls);
    return controls;
}

// Names given to more than one of `controls`, with how often.
inline std::map<std::string, int> DuplicateNames(const std::vector<ReaderControl>& controls) {
    std::map<std::string, int> counts;
    for (const ReaderControl& control : controls) {
        ++counts[control.name];
    }
    std::map<std::string, int> duplicates;
    for (const auto& [name, count] : counts) {
        if (count > 1) {
            duplicates[name] = count;
        }
    }
    return duplicates;
}

} // namespace keyboard_test
