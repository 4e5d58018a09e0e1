/*
 * Derives screen-reader names and descriptions for a dialog template's controls from its layout.
 * Radio buttons and check boxes take their own text, prefixed with the captions of the group boxes
 * around them. Edits, scroll bars and up-down controls take the nearest static text above or to
 * the left within the same innermost group box, or else the group captions. Value texts get a
 * description from the nearest labels above and to the left.
 */
#include "accessible_names.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

std::string Plain(const char* text) {
    std::string plain;
    // An ampersand is dropped and the next character kept, so "&&" yields one '&' and "&File"
    // yields "File"; a trailing lone '&' stays.
    for (const char* c = text; *c; ++c) {
        if (*c == '&' && c[1] != '\0') {
            ++c;
        }
        plain += *c;
    }
    // Only spaces are trimmed, at both ends; text of nothing but spaces gives an empty string.
    const auto first = plain.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    // Containment counts shared edges, and a control is never inside itself.
    return &inner != &outer && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The group boxes around `control`, outermost first.
std::vector<const ControlTemplate*> GroupsAround(const DialogTemplate& dialog,
                                                 const ControlTemplate& control) {
    std::vector<const ControlTemplate*> groups;
    for (const ControlTemplate& candidate : dialog.controls) {
        if (candidate.kind == ControlKind::GroupBox && Inside(control, candidate)) {
            groups.push_back(&candidate);
        }
    }
    // Sorting by larger area first puts outer boxes first, since a box inside another is no
    // larger; equal areas keep no defined order.
    std::sort(groups.begin(), groups.end(), [](const auto* a, const auto* b) {
        return a->width * a->height > b->width * b->height;
    });
    return groups;
}

std::string GroupCaptions(const std::vector<const ControlTemplate*>& groups) {
    std::string captions;
    for (const ControlTemplate* group : groups) {
        const std::string caption = Plain(group->text);
        if (!caption.empty()) {
            // Captions join outermost first with single spaces, and boxes with no caption are
            // skipped: "Exposure" around "Mode" gives "Exposure Mode".
            captions += (captions.empty() ? "" : " ") + caption;
        }
    }
    return captions;
}

const ControlTemplate* Innermost(const std::vector<const ControlTemplate*>& groups) {
    return groups.empty() ? nullptr : groups.back();
}

// How far `label` is above `control`, overlapping its columns; none when it
// is not.
std::optional<int> DistanceAbove(const ControlTemplate& label, const ControlTemplate& control) {
    const bool columnsOverlap =
        label.x < control.x + control.width && control.x < label.x + label.width;
    // The one-unit allowance lets a label that overlaps the control's top edge by one still count,
    // at distance -1.
    if (columnsOverlap && label.y + label.height <= control.y + 1) {
        return control.y - (label.y + label.height);
    }
    return std::nullopt;
}

// How far `label` is left of `control`, overlapping its rows; none when it
// is not.
std::optional<int> DistanceLeft(const ControlTemplate& label, const ControlTemplate& control) {
    const bool rowsOverlap =
        label.y < control.y + control.height && control.y < label.y + label.height;
    if (rowsOverlap && label.x + label.width <= control.x + 1) {
        return control.x - (label.x + label.width);
    }
    return std::nullopt;
}

std::optional<int> AboveOrLeft(const ControlTemplate& label, const ControlTemplate& control) {
    // For a single label, above wins over left whenever the label qualifies above, even if its
    // left distance would be smaller.
    if (const auto above = DistanceAbove(label, control)) {
        return above;
    }
    return DistanceLeft(label, control);
}

using Distance = std::optional<int> (*)(const ControlTemplate&, const ControlTemplate&);

// The static text with a text nearest to `control` by `distance`, within
// the same group box; nullptr when there is none.
const ControlTemplate* NearestLabel(const DialogTemplate& dialog, const ControlTemplate& control,
                                    Distance distance) {
    // A label whose innermost group box differs from the control's is never chosen, and neither is
    // one inside a box when the control is in none.
    const ControlTemplate* group = Innermost(GroupsAround(dialog, control));
    const ControlTemplate* nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const ControlTemplate& candidate : dialog.controls) {
        if (candidate.kind != ControlKind::StaticText || Plain(candidate.text).empty() ||
            Innermost(GroupsAround(dialog, candidate)) != group) {
            continue;
        }
        // Strict less-than keeps the first candidate in dialog order on a tie.
        if (const auto d = distance(candidate, control); d && *d < nearestDistance) {
            nearest = &candidate;
            nearestDistance = *d;
        }
    }
    return nearest;
}

std::string LabelOf(const DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* nearest = NearestLabel(dialog, control, AboveOrLeft);
    return nearest ? Plain(nearest->text) : GroupCaptions(GroupsAround(dialog, control));
}

} // namespace

std::string AccessibleName(const DialogTemplate& dialog, std::size_t index, const char* text) {
    const ControlTemplate& control = dialog.controls.at(index);
    switch (control.kind) {
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        const std::string groups = GroupCaptions(GroupsAround(dialog, control));
        const std::string plain = Plain(text);
        // For example, group "Focus" and text "&Auto" give "Focus: Auto".
        return groups.empty() ? plain : groups + ": " + plain;
    }
    case ControlKind::Edit:
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
    case ControlKind::UpDown:
        // The passed text is ignored for these kinds; the name comes from the layout alone.
        return LabelOf(dialog, control);
    default:
        return Plain(text);
    }
}

std::vector<std::string> AccessibleNames(const DialogTemplate& dialog) {
    std::vector<std::string> names;
    names.reserve(dialog.controls.size());
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        // Each control's own template text is passed, and the names keep the controls' order.
        names.push_back(AccessibleName(dialog, i, dialog.controls[i].text));
    }
    return names;
}

std::string AccessibleDescription(const DialogTemplate& dialog, std::size_t index) {
    const ControlTemplate& control = dialog.controls.at(index);
    if (control.kind != ControlKind::ValueText) {
        return {};
    }
    std::string description;
    // Above and left are searched separately, so a value text can get two labels, with the one
    // above first.
    for (const Distance distance : {DistanceAbove, DistanceLeft}) {
        if (const ControlTemplate* label = NearestLabel(dialog, control, distance)) {
            description += (description.empty() ? "" : " ") + Plain(label->text);
        }
    }
    return description;
}
