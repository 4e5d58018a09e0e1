#pragma once

class QWidget;

// What a screen reader meets on a template form, and what it can do there,
// goes the way of the mouse and the keys:
// - a scroll bar is a slider; Increase and Decrease step it as its arrows
//   do, and a value set through it is a thumb moved there and let go; its
//   value reads as the value text tied to it (a QLabel whose buddy it is);
// - a radio button, plain or push-like, is a radio button and a check box a
//   check box; Press and Toggle click it.
// Each asks the form's handler once, as the control itself would, so the
// control moves only when the handler accepts (the camera write succeeded).
//
// Installs the interfaces for every form control built from then on; once
// is enough, more does no harm.
void InstallAccessibleControls();

// Makes the interface of form control `control` anew once the control is
// complete: one made while its base class was still being built (a screen
// reader listening to the name its base's constructor set) is the base's.
void RenewAccessibleInterface(QWidget* control);
