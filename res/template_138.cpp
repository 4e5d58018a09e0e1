/*
 * Builds the command menu's template in code. Small helpers make the group boxes, radios, buttons
 * and column heads, and AddRows lays out the 32 register rows from per-block column and row-top
 * tables. Build pushes every control in the order the template lists them, which is also their tab
 * order. It takes a Labels set for the words that differ by language, and CommandMenuTemplate
 * keeps one built template per language.
 */
#include "dialog_template.h"

// The command menu: mode, area and page radios and 32 register rows in two
// blocks of 16. The English and the Japanese template differ only in the
// labels below; both keep the same controls, ids, styles, order and places.

namespace {

// The captions that differ by language, one for each group box, button or column head that shows
// them.
struct Labels {
    const char* address;
    const char* data;
    const char* area;
    const char* common;
    const char* allData;
    const char* read;
    const char* write;
    const char* mode;
};

constexpr Labels kEnglishLabels{"ADDRESS",  "DATA", "AREA",  "COMMON",
                                "ALL DATA", "READ", "WRITE", "MODE"};
// Same field order as kEnglishLabels, one caption per field.
constexpr Labels kJapaneseLabels{"ｱﾄﾞﾚｽ",  "ﾃﾞｰﾀ",     "ｴﾘｱ",      "ｺﾓﾝ",
                                 "全ﾃﾞｰﾀ", "読み出し", "書き込み", "ﾓｰﾄﾞ"};

// Left x of a row's address box, data box, W button and R button.
struct RowColumns {
    int address, data, write, read;
};

constexpr int kRowsPerBlock = 16;
constexpr RowColumns kLeftColumns{80, 104, 130, 148};
constexpr RowColumns kRightColumns{176, 200, 224, 244};
// Row tops of the left block. The right block's list differs in a few entries, so each block keeps
// its own table.
constexpr int kLeftRowTops[kRowsPerBlock] = {22,  38,  56,  74,  90,  107, 125, 141,
                                             158, 174, 192, 210, 226, 243, 261, 277};
constexpr int kRightRowTops[kRowsPerBlock] = {22,  38,  56,  74,  90,  107, 123, 141,
                                              158, 174, 192, 210, 226, 242, 259, 277};

constexpr int kHeadTop = 13;
constexpr int kHeadHeight = 8;
constexpr int kAddressHeadWidth = 32;
constexpr int kDataHeadWidth = 22;
constexpr int kBoxWidth = 22;
constexpr int kRowButtonWidth = 16;
constexpr int kRowHeight = 13;
constexpr int kRadioX = 20;
constexpr int kRadioWidth = 44;
constexpr int kRadioHeight = 10;

// The style of every row's address and data box: right-aligned, upper-case, and scrolling sideways
// when the text overruns the box.
constexpr unsigned kBoxStyle = ControlStyle::kBorder | ControlStyle::kTabStop |
                               ControlStyle::kRight | ControlStyle::kUppercase |
                               ControlStyle::kAutoHScroll;

// Group boxes carry no id (-1) and center their caption.
ControlTemplate GroupBox(const char* text, int x, int y, int width, int height) {
    return {-1, ControlKind::GroupBox, text, x, y, width, height, ControlStyle::kCenter};
}

// Only the first radio of a group gets kGroup and kTabStop. The rest get no style bits, so they
// join that radio's group.
ControlTemplate Radio(int id, const char* text, int y, bool startsGroup) {
    return {id,
            ControlKind::RadioButton,
            text,
            kRadioX,
            y,
            kRadioWidth,
            kRadioHeight,
            startsGroup ? ControlStyle::kGroup | ControlStyle::kTabStop : 0u};
}

ControlTemplate Button(int id, const char* text, int x, int y, int width, int height) {
    return {id, ControlKind::PushButton, text, x, y, width, height, ControlStyle::kTabStop};
}

void AddColumnHeads(std::vector<ControlTemplate>& controls, const Labels& labels, int addressX,
                    int dataX) {
    controls.push_back({-1, ControlKind::StaticText, labels.address, addressX, kHeadTop,
                        kAddressHeadWidth, kHeadHeight, 0});
    controls.push_back({-1, ControlKind::StaticText, labels.data, dataX, kHeadTop, kDataHeadWidth,
                        kHeadHeight, 0});
}

// Rows 0 to 15 go to the left block and rows 16 to 31 to the right. For example, row 17 uses the
// right columns at y 38 and gets ids 1217, 1317, 1417 and 1517 for its address box, data box, W
// button and R button.
void AddRows(std::vector<ControlTemplate>& controls) {
    for (int row = 0; row < 2 * kRowsPerBlock; ++row) {
        const bool left = row < kRowsPerBlock;
        const RowColumns& columns = left ? kLeftColumns : kRightColumns;
        const int y = left ? kLeftRowTops[row] : kRightRowTops[row - kRowsPerBlock];
        controls.push_back({1200 + row, ControlKind::Edit, "", columns.address, y, kBoxWidth,
                            kRowHeight, kBoxStyle});
        controls.push_back(
            {1300 + row, ControlKind::Edit, "", columns.data, y, kBoxWidth, kRowHeight, kBoxStyle});
        controls.push_back(Button(1400 + row, "W", columns.write, y, kRowButtonWidth, kRowHeight));
        controls.push_back(Button(1500 + row, "R", columns.read, y, kRowButtonWidth, kRowHeight));
    }
}

// The push order is the template's control order: left heads, area group, all-data group, the 32
// rows, right heads, page group, and last the mode group, although it sits at the top of the
// dialog.
DialogTemplate Build(const Labels& labels) {
    std::vector<ControlTemplate> controls;
    AddColumnHeads(controls, labels, 72, 104);

    controls.push_back(GroupBox(labels.area, 16, 48, 52, 85));
    controls.push_back(Radio(1108, labels.common, 56, true));
    controls.push_back(Radio(1110, "DSP", 69, false));
    controls.push_back(Radio(1109, "TG", 80, false));
    controls.push_back(Radio(1112, "AFE", 93, false));
    controls.push_back(Radio(1111, "DDR", 104, false));
    controls.push_back(Radio(1123, "INFO", 117, false));

    // "READ" is the first tab stop of the template, so it has the focus at first.
    controls.push_back(GroupBox(labels.allData, 12, 246, 56, 51));
    controls.push_back(Button(1151, labels.read, 20, 259, 36, 13));
    controls.push_back(Button(1150, labels.write, 20, 277, 36, 13));

    AddRows(controls);
    AddColumnHeads(controls, labels, 168, 200);

    // Page n covers addresses n*32 to n*32+31, written in hexadecimal. For example, page 1 is
    // 20-3F.
    static constexpr const char* kPageLabels[] = {"00-1F", "20-3F", "40-5F", "60-7F",
                                                  "80-9F", "A0-BF", "C0-DF", "E0-FF"};
    static constexpr int kPageTops[] = {146, 158, 170, 181, 192, 205, 216, 229};
    controls.push_back(GroupBox(labels.address, 16, 138, 52, 106));
    // The page radio ids run from 1113 to 1120, and only page 0's radio starts the group.
    for (int page = 0; page < 8; ++page) {
        controls.push_back(Radio(1113 + page, kPageLabels[page], kPageTops[page], page == 0));
    }

    controls.push_back(GroupBox(labels.mode, 16, 6, 52, 38));
    controls.push_back(Radio(1121, "FPGA", 18, true));
    controls.push_back(Radio(1122, "EEPROM", 30, false));

    return {138,
            "Command Menu",
            "MS Sans Serif",
            8,
            272,
            307,
            DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame |
                DialogStyle::kCenterGroupCaptions,
            std::move(controls)};
}

} // namespace

// Both statics are initialised on the first call, whatever language is asked for. Any language
// other than Japanese gets the English template.
const DialogTemplate& CommandMenuTemplate(TemplateLanguage language) {
    static const DialogTemplate english = Build(kEnglishLabels);
    static const DialogTemplate japanese = Build(kJapaneseLabels);
    return language == TemplateLanguage::Japanese ? japanese : english;
}
