#pragma once

#include "dialog_template.h"

#include <string>
#include <vector>

// The names a screen reader announces for a template's controls, by template
// position, drawn from the template itself:
// - a radio button or check box: its text after the captions of the group
//   boxes around it, outermost first ("TRIGGER MODE: OFF");
// - an edit, a scroll bar or an up-down control: the nearest static text
//   above it or at its left within the same group box ("GAIN"), else the
//   captions of the group boxes around it (UpDownControl::SetAccessibleNames
//   tells an up-down control from its buddy);
// - everything else: its text as it stands (empty: left to Qt).
// Mnemonic marks (&) are taken out and blanks trimmed.
std::vector<std::string> AccessibleNames(const DialogTemplate& dialog);

// The name of the control at template position `index` while it shows
// `text` (a button whose text the program changes is renamed with it).
std::string AccessibleName(const DialogTemplate& dialog, std::size_t index, const char* text);

// What the value text at template position `index` stands for, for a screen
// reader that reads out its bare figure: the static texts heading its column
// (above it) and its row (at its left) within its group box ("Horizontal
// Bporch", "GAIN"). Empty for other controls.
std::string AccessibleDescription(const DialogTemplate& dialog, std::size_t index);
