#pragma once

#include <vector>

// Command ids of the main window's menu and accelerators, and of the
// framework commands the document plumbing handles.
namespace CommandId {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kSerialPortKey = 32771;
inline constexpr int kSerialPort = 32772;
inline constexpr int kReadFromCamera = 32773;
inline constexpr int kReadFromCameraKey = 32774;
inline constexpr int kWriteToCamera = 32775;
inline constexpr int kWriteToCameraKey = 32776;
inline constexpr int kManualCommand = 32777;
inline constexpr int kCommandMenu = 32779;
inline constexpr int kCommandMenuKey = 32780;
inline constexpr int kCompareWithCamera = 32781;
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileMru1 = 57616; // the "Recent File" placeholder and the first entry
inline constexpr int kMruCount = 4;     // entries kFileMru1 .. kFileMru1 + 3
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
} // namespace CommandId

namespace MenuFlag {
inline constexpr unsigned kSeparator = 1u << 0;
inline constexpr unsigned kGrayed = 1u << 1;
} // namespace MenuFlag

// One item of a drop-down menu. The text uses "&" for the mnemonic and "\t"
// before the key shown at the right; a separator has id 0 and no text.
struct MenuItemTemplate {
    int id = 0;
    const char* text = "";
    unsigned flags = 0;
};

struct PopupMenuTemplate {
    const char* text = "";
    std::vector<MenuItemTemplate> items;
};

// A menu bar: its drop-down menus from left to right.
struct MenuTemplate {
    int id = 0;
    std::vector<PopupMenuTemplate> popups;
};

// Menu 128, the main window's.
const MenuTemplate& MainMenuTemplate();
