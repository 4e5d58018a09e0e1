// The payload text of register writes and reads and the checks of typed input.
#include "register_payload.h"
#include "test_names.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Each payload is 14 hex characters: mode (00 for FPGA, 01 for EEPROM), then FF, then the area
// code (COMMON 01, DSP 02, TG 03, AFE 04, DDR 05, INFO 10), then the address, then the data, then
// zeros to the end. For example, EEPROM, COMMON, "1A", "0123" gives 01 FF 01 1A 0123 00, and the
// two data digits of TG leave four zeros of padding.
TEST(RegisterPayload, WriteExamples) {
    EXPECT_EQ(WritePayload(RegisterMode::Eeprom, RegisterArea::Common, "1A", "0123"),
              "01FF011A012300");
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Tg, "05", "7F"), "00FF03057F0000");
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Afe, "FF", "ABCD"), "00FF04FFABCD00");
    EXPECT_EQ(WritePayload(RegisterMode::Eeprom, RegisterArea::Ddr, "00", "00"), "01FF0500000000");
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Dsp, "80", "C3"), "00FF0280C30000");
    EXPECT_EQ(WritePayload(RegisterMode::Eeprom, RegisterArea::Info, "08", "4142"),
              "01FF1008414200");
}

// A read sends no data. Its area code has the high bit set, so COMMON 01 becomes 81 and INFO 10
// becomes 90, and the address is followed by six zeros.
TEST(RegisterPayload, ReadExamples) {
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Info, "10"), "00FF9010000000");
    EXPECT_EQ(ReadPayload(RegisterMode::Eeprom, RegisterArea::Common, "0C"), "01FF810C000000");
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Dsp, "7E"), "00FF827E000000");
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Tg, "05"), "00FF8305000000");
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Afe, "E0"), "00FF84E0000000");
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Ddr, "31"), "00FF8531000000");
}

// The digits keep the order they were typed in (never converted to a number).
TEST(RegisterPayload, DigitsGoOutAsTypedInUpperCase) {
    // Lower-case digits are raised in place: "a1" goes out as A1 and "fe01" as FE01.
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Common, "a1", "fe01"),
              "00FF01A1FE0100");
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Tg, "bc"), "00FF83BC000000");
}

// The cases are a non-hex address digit, two data digits where COMMON takes four, and an empty
// address for a read.
TEST(RegisterPayload, NoPayloadForRejectedInput) {
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Common, "1G", "0000"), std::nullopt);
    // The address is valid here, so only the data length is refused.
    EXPECT_EQ(WritePayload(RegisterMode::Fpga, RegisterArea::Common, "10", "00"), std::nullopt);
    EXPECT_EQ(ReadPayload(RegisterMode::Fpga, RegisterArea::Common, ""), std::nullopt);
}

// One row as typed. The write check judges the address and the data. The read check judges the
// address alone.
struct InputCase {
    RegisterArea area;
    const char* address;
    const char* data;
    RowInput write;
    RowInput read;
};

// An address must be exactly two hex digits of either case; one or three digits, a blank, an empty
// text and a "0x" prefix are all refused. Data takes two digits for DSP, TG and DDR and four for
// COMMON, AFE and INFO. Because a read ignores data, every data failure is still Valid for the
// read.
const InputCase kInputCases[] = {
    {RegisterArea::Tg, "05", "7F", RowInput::Valid, RowInput::Valid},
    {RegisterArea::Tg, "af", "7f", RowInput::Valid, RowInput::Valid},
    {RegisterArea::Tg, "1", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Tg, "1G", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Tg, "", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Tg, "100", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Tg, " 1", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Tg, "0x", "00", RowInput::InvalidAddress, RowInput::InvalidAddress},
    {RegisterArea::Dsp, "10", "0012", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Ddr, "10", "1", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Dsp, "10", "", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Common, "10", "12", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Common, "10", "01234", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Afe, "10", "12G4", RowInput::InvalidData, RowInput::Valid},
    {RegisterArea::Info, "10", "abcd", RowInput::Valid, RowInput::Valid},
    // An address outside the page (or the area) is used as typed.
    {RegisterArea::Common, "F0", "0000", RowInput::Valid, RowInput::Valid},
    // Both wrong: the address is reported.
    {RegisterArea::Common, "1", "12", RowInput::InvalidAddress, RowInput::InvalidAddress},
};

// Lets a failing case print as its two texts.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << "address \"" << c.address << "\" data \"" << c.data << '"';
}

class RowInputCheck : public ::testing::TestWithParam<InputCase> {};

// CheckReadInput gets only the address, so the area and data columns affect only the write
// expectation.
TEST_P(RowInputCheck, WriteAndRead) {
    const InputCase& c = GetParam();
    EXPECT_EQ(CheckWriteInput(c.area, c.address, c.data), c.write);
    EXPECT_EQ(CheckReadInput(c.address), c.read);
}

// A blank is spelled out: " 1" and "1" are different cases.
std::string InputName(const char* text) {
    std::string name;
    // Each blank is replaced by the word, so " 1" and "1" yield different names.
    for (const char* ch = text; *ch; ++ch) {
        name += *ch == ' ' ? std::string("blank") : std::string(1, *ch);
    }
    // An empty text would add nothing to the name, so it is called "empty".
    return name.empty() ? "empty" : testnames::Identifier(name);
}

// The generated names come from both texts, and each row of kInputCases must give a distinct one.
INSTANTIATE_TEST_SUITE_P(Cases, RowInputCheck, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             return "address_" + InputName(info.param.address) + "_data_" +
                                    InputName(info.param.data);
                         });

// Only the two invalid outcomes carry a message; Valid maps to a null pointer.
TEST(RegisterPayload, InputMessages) {
    EXPECT_STREQ(RowInputMessage(RowInput::InvalidAddress), "アドレスの入力が不正です。");
    EXPECT_STREQ(RowInputMessage(RowInput::InvalidData), "データの入力が不正です。");
    EXPECT_EQ(RowInputMessage(RowInput::Valid), nullptr);
    // UTF-8: "ア" is E3 82 A2.
    EXPECT_EQ(std::strncmp(kInvalidAddressMessage, "\xE3\x82\xA2", 3), 0);
}

// The reply "01CE00" is cut to the data width of the area: four characters for COMMON, AFE and
// INFO, two for the rest.
TEST(RegisterPayload, ReplyCharactersByArea) {
    const struct {
        RegisterArea area;
        const char* shown;
    } cases[] = {
        {RegisterArea::Common, "01CE"}, {RegisterArea::Dsp, "01"}, {RegisterArea::Tg, "01"},
        {RegisterArea::Afe, "01CE"},    {RegisterArea::Ddr, "01"}, {RegisterArea::Info, "01CE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyDataText(c.area, "01CE00"), c.shown);
    }
    // A reply shorter than the width is shown whole rather than padded.
    EXPECT_EQ(ReplyDataText(RegisterArea::Common, "AB"), "AB");
}

} // namespace
