#pragma once

#include <vector>

// One accelerator: the key in portable text ("Ctrl+O", "Shift+Del",
// "Alt+Backspace", "F6") and the command it sends.
struct AcceleratorEntry {
    const char* keys = "";
    int command = 0;
};

// Accelerator table 128, the main window's, in table order.
const std::vector<AcceleratorEntry>& MainAccelerators();
