#pragma once

#include <optional>
#include <vector>

struct DialogTemplate;

// Where a radio button sits: its group (numbered from 0 in template order,
// counting only groups that hold radio buttons) and its index among the
// group's radio buttons.
struct RadioPlace {
    int group = -1;
    int index = -1;
};

// The radio groups of a template. A group begins at a control with the group
// mark (ControlStyle::kGroup), or at the first control, and runs in template
// order up to the next control with the mark; its radio buttons exclude each
// other, whatever other controls sit between them.
class RadioGroups {
public:
    explicit RadioGroups(const DialogTemplate& dialog);

    int Count() const { return static_cast<int>(m_groups.size()); }

    // The template positions (indexes into DialogTemplate::controls) of the
    // radio buttons of `group`, in order.
    const std::vector<int>& Members(int group) const { return m_groups.at(group); }

    // The place of the radio button at template position `controlIndex`;
    // none for anything that is not a radio button.
    std::optional<RadioPlace> PlaceOf(int controlIndex) const;

private:
    std::vector<std::vector<int>> m_groups;
    std::vector<RadioPlace> m_places; // by template position; group -1 for non-radios
};
