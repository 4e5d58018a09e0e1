/*
 * Builds the main window's accelerator table once, as a function-local static, and returns the
 * same vector on every call. Some commands have two keys, for example kEditCopy on both Ctrl+C and
 * Ctrl+Ins.
 */
#include "accelerators_128.h"

#include "menu_128.h"

const std::vector<AcceleratorEntry>& MainAccelerators() {
    using namespace CommandId;
    static const std::vector<AcceleratorEntry> table{
        {"Ctrl+C", kEditCopy},   {"Ctrl+L", kSerialPortKey},  {"Ctrl+N", kFileNew},
        {"Ctrl+O", kFileOpen},   {"Ctrl+P", kCommandMenuKey}, {"Ctrl+R", kReadFromCameraKey},
        {"Ctrl+S", kFileSave},   {"Ctrl+V", kEditPaste},      {"Alt+Backspace", kEditUndo},
        {"Shift+Del", kEditCut}, {"F6", kNextPane},           {"Shift+F6", kPrevPane},
        {"Ctrl+Ins", kEditCopy}, {"Shift+Ins", kEditPaste},   {"Ctrl+W", kWriteToCameraKey},
        {"Ctrl+X", kEditCut},    {"Ctrl+Z", kEditUndo},
    };
    return table;
}
