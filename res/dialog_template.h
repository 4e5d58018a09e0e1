#pragma once

#include <vector>

// Dialog templates as data: the controls of a dialog in template order (which
// is also the tab and radio-group order), placed in dialog units.

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    RadioButton, // automatic radio button
    CheckBox,    // automatic check box
    GroupBox,
    StaticText, // plain label
    ValueText,  // label that shows a value (usually sunken, often right-aligned)
    Edit,
    HScrollBar,
    VScrollBar,
    UpDown, // spin control attached to the control before it
    Icon,   // the application icon (icon resource 128)
};

namespace ControlStyle {
inline constexpr unsigned kGroup = 1u << 0; // starts a group (radio group mark)
inline constexpr unsigned kTabStop = 1u << 1;
inline constexpr unsigned kDisabled = 1u << 2;
inline constexpr unsigned kHidden = 1u << 3;   // not visible in the template
inline constexpr unsigned kPushLike = 1u << 4; // radio or check box drawn as a push button
inline constexpr unsigned kCenter = 1u << 5;   // centred text
inline constexpr unsigned kRight = 1u << 6;    // right-aligned text
inline constexpr unsigned kSunken = 1u << 7;   // sunken edge
inline constexpr unsigned kBorder = 1u << 8;
inline constexpr unsigned kAutoHScroll = 1u << 9; // edit scrolls horizontally
inline constexpr unsigned kUppercase = 1u << 10;  // edit turns typed letters to upper case
inline constexpr unsigned kReadOnly = 1u << 11;
inline constexpr unsigned kMultiline = 1u << 12;
inline constexpr unsigned kWantReturn = 1u << 13;
inline constexpr unsigned kNoThousands = 1u << 14; // up-down: no thousands separators
inline constexpr unsigned kArrowKeys = 1u << 15;   // up-down: arrow keys move it
inline constexpr unsigned kAlignRight = 1u << 16;  // up-down: sits at the right of its buddy
inline constexpr unsigned kAutoBuddy = 1u << 17;   // up-down: buddy is the control before it
} // namespace ControlStyle

namespace DialogStyle {
inline constexpr unsigned kPopup = 1u << 0;      // top-level window with caption
inline constexpr unsigned kSystemMenu = 1u << 1; // close box
inline constexpr unsigned kModalFrame = 1u << 2;
inline constexpr unsigned kChild = 1u << 3; // a form laid into another window
inline constexpr unsigned kBorder = 1u << 4;
inline constexpr unsigned kCenterGroupCaptions = 1u << 5;
} // namespace DialogStyle

struct ControlTemplate {
    int id = -1; // -1: the control has no id ("none")
    ControlKind kind = ControlKind::StaticText;
    const char* text = ""; // UTF-8
    int x = 0, y = 0, width = 0, height = 0;
    unsigned style = 0;
};

struct DialogTemplate {
    int id = 0;
    const char* caption = ""; // UTF-8
    const char* fontName = "MS Sans Serif";
    int fontPointSize = 8;
    int width = 0, height = 0;
    unsigned style = 0;
    std::vector<ControlTemplate> controls;
};

enum class TemplateLanguage { English, Japanese };

// Each template lives in a file of its own.
const DialogTemplate& AboutTemplate();                                // 100
const DialogTemplate& CommSelectTemplate();                           // 132
const DialogTemplate& SerialPortTemplate();                           // 133
const DialogTemplate& ManualCommandTemplate();                        // 135
const DialogTemplate& CommandMenuTemplate(TemplateLanguage language); // 138
const DialogTemplate& PanelTemplate();                                // 144

// The template with `id`, or nullptr. Only 138 differs by language.
const DialogTemplate* FindDialogTemplate(int id,
                                         TemplateLanguage language = TemplateLanguage::English);

// Every template (138 in both languages), for tests that check them all.
std::vector<const DialogTemplate*> AllDialogTemplates();
