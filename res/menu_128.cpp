/*
 * Builds the main window's menu bar once, as a function-local static, and returns it by reference
 * on every call. The bar has three drop-downs, File, Interface and Help, whose items carry ids
 * from CommandId. Key names after a tab are only text. The accelerator table's Ctrl+L, Ctrl+R and
 * Ctrl+W send the separate kSerialPortKey, kReadFromCameraKey and kWriteToCameraKey ids, not the
 * ids of these menu items.
 */
#include "menu_128.h"

const MenuTemplate& MainMenuTemplate() {
    using namespace CommandId;
    // One value serves every separator: id 0, no text and the separator flag, as MenuItemTemplate
    // describes.
    constexpr MenuItemTemplate kSeparator{0, "", MenuFlag::kSeparator};
    static const MenuTemplate menu{128,
                                   {
                                       {"&File",
                                        {
                                            {kFileOpen, "&Open...\tCtrl+O", 0},
                                            {kFileSave, "&Save\tCtrl+S", 0},
                                            {kFileSaveAs, "Save &As...", 0},
                                            kSeparator,
                                            {kFileMru1, "Recent File", MenuFlag::kGrayed},
                                            kSeparator,
                                            {kAppExit, "E&xit", 0},
                                        }},
                                       {"&Interface",
                                        {
                                            {kManualCommand, "Manual Command...", 0},
                                            {kReadFromCamera, "&Read From Camera\tCtrl+R", 0},
                                            {kWriteToCamera, "&Write To Camera\tCtrl+W", 0},
                                            {kCompareWithCamera, "&Compare with Camera...", 0},
                                            kSeparator,
                                            {kSerialPort, "Seria&l Port...\tCtrl+L ", 0},
                                            {kCommandMenu, "Command Menu ", 0},
                                        }},
                                       {"&Help",
                                        {
                                            {kAppAbout, "&About VR-QXXLK...", 0},
                                        }},
                                   }};
    return menu;
}
