/*
 * Tests the serial-number helpers with literal inputs and results. The helpers turn a seven-digit
 * text into four parameter writes plus the number kept in the profile, and format that number back
 * with leading zeros. They also sort refused texts into two kinds, each with its message, and step
 * the number the way a spin control does.
 */
#include "serial_number.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialNumber, SevenDigitsConvertToFourParameters) {
    const auto data = SerialNumberFromText("1234567");
    ASSERT_TRUE(data);
    const std::array<ParamWrite, 4> expected = {{{43, 12849}, {44, 13363}, {45, 13877}, {46, 55}}};
    EXPECT_EQ(data->writes, expected);
    // The profile keeps the text read as one decimal number.
    EXPECT_EQ(data->profileValue, 1234567);
}

TEST(SerialNumber, LeadingZerosComeBackFromTheProfile) {
    const auto data = SerialNumberFromText("0001234");
    ASSERT_TRUE(data);
    // The zeros are lost from the number, and FormatSerial pads it back to seven digits.
    EXPECT_EQ(data->profileValue, 1234);
    EXPECT_EQ(FormatSerial(data->profileValue), "0001234");
}

TEST(SerialNumber, RefusedTextsAndTheirMessages) {
    struct Case {
        const char* text;
        SerialTextCheck check;
    };
    // Length is checked first: " 123456" has seven characters, so it fails on the blank as
    // NotDecimal. Signs and any byte outside the digits are refused.
    const Case cases[] = {
        {"123456", SerialTextCheck::NotSevenCharacters},
        {"12345678", SerialTextCheck::NotSevenCharacters},
        {"", SerialTextCheck::NotSevenCharacters},
        {"12345a7", SerialTextCheck::NotDecimal},
        {" 123456", SerialTextCheck::NotDecimal},
        {"-123456", SerialTextCheck::NotDecimal},
        {"12345\xB1" "7", SerialTextCheck::NotDecimal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckSerialText(c.text), c.check);
        EXPECT_FALSE(SerialNumberFromText(c.text));
    }
    EXPECT_STREQ(SerialTextMessage(SerialTextCheck::NotSevenCharacters),
                 "Serial number cannot be written.\nPlease input the number of seven digits. ");
    EXPECT_STREQ(SerialTextMessage(SerialTextCheck::NotDecimal),
                 "Serial number cannot be written.\nPlease input the decimal number. ");
    // Only the two refusals have a message, and Valid gives a null pointer.
    EXPECT_EQ(SerialTextMessage(SerialTextCheck::Valid), nullptr);
}

TEST(SerialNumber, SpinWrapsToZeroAtBothEnds) {
    struct Case {
        const char* text;
        int change;
        const char* result;
    };
    // The text is read leniently: leading blanks and a sign are taken, trailing junk is ignored ("
    // 42xyz" plus 1 gives 43), and text with no digits counts as 0. Any result below 0 or above
    // 9999999 becomes 0, so 9999999 plus 1 and -5 plus 1 both give 0. 10000000 minus 1 stays
    // 9999999, while 10000001 minus 1 gives 0. The twenty-digit texts give 0 in both directions.
    const Case cases[] = {
        {"9999999", 1, "0000000"},
        {"0000000", -1, "0000000"},
        {"0000000", 0, "0000000"},
        {"", 1, "0000001"},
        {"abc", 1, "0000001"},
        {"0001234", 1, "0001235"},
        {"0001234", -1, "0001233"},
        {"  42xyz", 1, "0000043"},
        {"+42", -1, "0000041"},
        {"-5", 1, "0000000"},
        {"10000000", -1, "9999999"},
        {"10000001", -1, "0000000"},
        {"99999999999999999999", -1, "0000000"},
        {"99999999999999999999", 1, "0000000"},
        {"-99999999999999999999", 1, "0000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinSerial(c.text, c.change), c.result) << '"' << c.text << "\" " << c.change;
    }
}

} // namespace
