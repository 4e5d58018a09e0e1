/*
 * Splits a template's controls into radio groups in one pass, recording each radio button's group
 * and index and each group's member positions.
 */
#include "radio_groups.h"

#include "dialog_template.h"

RadioGroups::RadioGroups(const DialogTemplate& dialog) {
    m_places.resize(dialog.controls.size());
    std::vector<int> current;
    const auto close = [&] {
        if (!current.empty()) {
            m_groups.push_back(std::move(current));
            current.clear();
        }
    };
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlTemplate& control = dialog.controls[i];
        if (control.style & ControlStyle::kGroup) {
            // A group mark closes the running group, and close keeps only groups holding a radio:
            // marked radio, radio, edit, marked radio give groups {0,1} and {3}.
            close();
        }
        if (control.kind == ControlKind::RadioButton) {
            m_places[i] = {static_cast<int>(m_groups.size()), static_cast<int>(current.size())};
            current.push_back(static_cast<int>(i));
        }
    }
    close();
}

std::optional<RadioPlace> RadioGroups::PlaceOf(int controlIndex) const {
    if (controlIndex < 0 || controlIndex >= static_cast<int>(m_places.size()) ||
        m_places[controlIndex].group < 0) {
        return std::nullopt;
    }
    return m_places[controlIndex];
}
