#pragma once

#include <array>
#include <optional>
#include <string>

// What the command menu lists: the register areas of the camera, the pages
// of 32 addresses, the two memories, and the rows a page shows for an area.

enum class RegisterArea { Common, Dsp, Tg, Afe, Ddr, Info };
enum class RegisterMode { Fpga, Eeprom };

struct AreaSpec {
    RegisterArea area;
    int radioId;
    int writeCommand; // the read command is this plus 0x80
    int dataDigits;   // hexadecimal digits typed as data and shown from a reply
    int lastAddress;  // highest address the area lists
};

inline constexpr int kAreaCount = 6;
inline constexpr int kPageCount = 8;
inline constexpr int kRowsPerPage = 32;
inline constexpr int kValueDigits = 6; // the three value bytes of a register message

// The areas in the order of their radio buttons.
const std::array<AreaSpec, kAreaCount>& RegisterAreas();
const AreaSpec& AreaSpecOf(RegisterArea area);
std::optional<RegisterArea> AreaForRadio(int radioId);

int WriteCommand(RegisterArea area);
int ReadCommand(RegisterArea area);
// The command as the two upper-case hexadecimal digits of a payload.
std::string WriteCode(RegisterArea area);
std::string ReadCode(RegisterArea area);
// Digits of typed data and of a reply shown in a data box: 2 or 4.
int DataDigits(RegisterArea area);
// The zeros that complete the typed data to the three value bytes.
std::string DataFill(RegisterArea area);
// What a listed row's data box starts with.
std::string DefaultData(RegisterArea area);

int PageRadioId(int page);
std::optional<int> PageForRadio(int radioId);
// First address of `page` (0 to 7); -1 for any other page number.
int PageBase(int page);
// Whether `page` lists any address of `area`.
bool PageHasRows(RegisterArea area, int page);

int ModeRadioId(RegisterMode mode);
std::optional<RegisterMode> ModeForRadio(int radioId);
// Memory selector and fixed header byte: "00FF" for the FPGA, "01FF" for the EEPROM.
std::string ModePrefix(RegisterMode mode);

// The selection a freshly opened command menu starts with.
inline constexpr RegisterArea kInitialArea = RegisterArea::Tg;
inline constexpr int kInitialPage = 0;
inline constexpr RegisterMode kInitialMode = RegisterMode::Fpga;

struct RowText {
    std::string address;
    std::string data;
    bool operator==(const RowText&) const = default;
};
using PageRows = std::array<RowText, kRowsPerPage>;

// The rows page `page` lists for `area`: each listed address as two
// upper-case hexadecimal digits with the area's default data; addresses past
// the area's last one (and every row of a page number outside 0 to 7) empty.
PageRows FillRows(RegisterArea area, int page);
