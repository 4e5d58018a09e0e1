/*
 * Holds the table of register areas and derives from it what the menu needs: radio ids, command
 * codes, data widths and the rows each page lists. Pages and modes map to radio ids by plain
 * arithmetic or comparison.
 */
#include "command_menu_model.h"

#include "service_control_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

// Added to an area's write command to get its read command. For example, TG's 0x03 becomes 0x83.
constexpr int kReadBit = 0x80;
constexpr int kPageSize = kRowsPerPage;

// COMMON stops one short of its page end at 7E; INFO lists 00 to 7F.
constexpr std::array<AreaSpec, kAreaCount> kAreas{{
    {RegisterArea::Common, CommandMenuId::kAreaCommon, 0x01, 4, 0x7E},
    {RegisterArea::Dsp, CommandMenuId::kAreaDsp, 0x02, 2, 0xFF},
    {RegisterArea::Tg, CommandMenuId::kAreaTg, 0x03, 2, 0xFF},
    {RegisterArea::Afe, CommandMenuId::kAreaAfe, 0x04, 4, 0xFF},
    {RegisterArea::Ddr, CommandMenuId::kAreaDdr, 0x05, 2, 0xFF},
    {RegisterArea::Info, CommandMenuId::kAreaInfo, 0x10, 4, 0x7F},
}};

// Masks the value to its low byte, so 0x183 gives "83". The buffer holds the two digits and the
// terminator.
std::string TwoHexDigits(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

const std::array<AreaSpec, kAreaCount>& RegisterAreas() {
    return kAreas;
}

// kAreas lists every RegisterArea value once, so the search always finds a spec.
const AreaSpec& AreaSpecOf(RegisterArea area) {
    return *std::find_if(kAreas.begin(), kAreas.end(),
                         [area](const AreaSpec& spec) { return spec.area == area; });
}

std::optional<RegisterArea> AreaForRadio(int radioId) {
    for (const AreaSpec& spec : kAreas) {
        if (spec.radioId == radioId) {
            return spec.area;
        }
    }
    return std::nullopt;
}

int WriteCommand(RegisterArea area) {
    return AreaSpecOf(area).writeCommand;
}

int ReadCommand(RegisterArea area) {
    return WriteCommand(area) + kReadBit;
}

std::string WriteCode(RegisterArea area) {
    return TwoHexDigits(WriteCommand(area));
}

std::string ReadCode(RegisterArea area) {
    return TwoHexDigits(ReadCommand(area));
}

int DataDigits(RegisterArea area) {
    return AreaSpecOf(area).dataDigits;
}

// Pads typed data to six digits: areas with 4-digit data get "00", and areas with 2-digit data get
// "0000".
std::string DataFill(RegisterArea area) {
    return std::string(static_cast<std::size_t>(kValueDigits - DataDigits(area)), '0');
}

std::string DefaultData(RegisterArea area) {
    return std::string(static_cast<std::size_t>(DataDigits(area)), '0');
}

int PageRadioId(int page) {
    return CommandMenuId::kFirstPage + page;
}

// The inverse of PageRadioId, limited to the eight page radios.
std::optional<int> PageForRadio(int radioId) {
    const int page = radioId - CommandMenuId::kFirstPage;
    if (page < 0 || page >= kPageCount) {
        return std::nullopt;
    }
    return page;
}

// For example, page 2 starts at 64 (0x40).
int PageBase(int page) {
    return page >= 0 && page < kPageCount ? page * kPageSize : -1;
}

bool PageHasRows(RegisterArea area, int page) {
    const int base = PageBase(page);
    // For example, INFO on page 4 starts at 0x80, which is past its last address 0x7F, so the page
    // has no rows.
    return base >= 0 && base <= AreaSpecOf(area).lastAddress;
}

int ModeRadioId(RegisterMode mode) {
    return mode == RegisterMode::Fpga ? CommandMenuId::kModeFpga : CommandMenuId::kModeEeprom;
}

std::optional<RegisterMode> ModeForRadio(int radioId) {
    if (radioId == CommandMenuId::kModeFpga) {
        return RegisterMode::Fpga;
    }
    if (radioId == CommandMenuId::kModeEeprom) {
        return RegisterMode::Eeprom;
    }
    return std::nullopt;
}

std::string ModePrefix(RegisterMode mode) {
    return mode == RegisterMode::Fpga ? "00FF" : "01FF";
}

// Rows start with empty strings, so an out-of-range page, and any address past lastAddress, stays
// empty. For example, TG on page 1 gives row 0 the address "20" with data "00".
PageRows FillRows(RegisterArea area, int page) {
    PageRows rows;
    const int base = PageBase(page);
    if (base < 0) {
        return rows;
    }
    const AreaSpec& spec = AreaSpecOf(area);
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int address = base + row;
        if (address <= spec.lastAddress) {
            rows[static_cast<std::size_t>(row)] = {TwoHexDigits(address), DefaultData(area)};
        }
    }
    return rows;
}
