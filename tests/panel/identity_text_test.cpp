/*
 * Tests how camera identity texts are decoded from 16-bit parameter values, which hold two
 * characters each with the first in the low byte. A fake fetch function records every index it is
 * asked for, so each test checks both the text and where reading stops. A name ends at a value
 * below 256 or at a zero low byte. The serial always reads four values. The version joins the
 * bytes of two values with dots.
 */
#include "identity_text.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Parameter values by index, recording which were fetched.
struct FakeParams {
    // Indexes missing from the map read as 0, which ends a name at once.
    std::map<int, std::int32_t> values;
    std::vector<int> fetched;

    // The callable captures this, so the FakeParams must outlive it; each call appends its index
    // to fetched, repeats included.
    ParamFetch Fetch() {
        return [this](int index) {
            fetched.push_back(index);
            const auto found = values.find(index);
            return found == values.end() ? 0 : found->second;
        };
    }
};

TEST(IdentityText, VendorNameFromTwoCharactersPerValue) {
    // 0x4241 has low byte 0x41 'A' and high byte 0x42 'B', giving "AB"; 0x0043 then adds 'C'.
    FakeParams params{{{27, 0x4241}, {28, 0x0043}, {29, 0x4545}}, {}};
    EXPECT_EQ(ReadNameText(27, 8, params.Fetch()), "ABC");
    // A value below 256 ends the text: nothing after it is fetched.
    EXPECT_EQ(params.fetched, (std::vector<int>{27, 28}));
}

TEST(IdentityText, ZeroLowByteEndsTheText) {
    // The zero low byte of 0x4100 ends the text before the 'A' in its high byte is used.
    FakeParams params{{{27, 0x4100}, {28, 0x4242}}, {}};
    EXPECT_EQ(ReadNameText(27, 8, params.Fetch()), "");
    EXPECT_EQ(params.fetched, (std::vector<int>{27}));
}

TEST(IdentityText, FullNameReadsAllEightValues) {
    FakeParams params;
    for (int i = 0; i < 8; ++i) {
        // Each value packs two successive letters; for example i = 0 gives 'a' + 256 * 'b'. No
        // value is below 256, so the name ends only at its limit of 8 values.
        params.values[35 + i] = 'a' + 2 * i + 256 * ('b' + 2 * i);
    }
    EXPECT_EQ(ReadNameText(35, 8, params.Fetch()), "abcdefghijklmnop");
    EXPECT_EQ(params.fetched.size(), 8u);
}

TEST(IdentityText, ByteAboveAsciiIsKeptAsItIs) {
    // 0xDDB1 becomes the bytes B1 then DD, kept as raw bytes with no conversion.
    FakeParams params{{{35, 0xDDB1}}, {}};
    EXPECT_EQ(ReadNameText(35, 8, params.Fetch()), "\xB1\xDD");
}

TEST(IdentityText, SerialFetchesAllFourAndSkipsZeroBytes) {
    // Zero bytes are skipped rather than ending the serial, and the fourth value gives only its
    // low byte: 0x3837 adds '7' and not "78".
    FakeParams params{{{43, 0x3231}, {44, 0x0033}, {45, 0x0000}, {46, 0x3837}}, {}};
    EXPECT_EQ(ReadSerialText(params.Fetch()), "1237");
    EXPECT_EQ(params.fetched, (std::vector<int>{43, 44, 45, 46}));
}

TEST(IdentityText, SerialOfSevenDigits) {
    // 12849 is 0x3231, 13363 is 0x3433, 13877 is 0x3635 and 55 is 0x37: three values of two digits
    // plus one low byte make the seven digits.
    FakeParams params{{{43, 12849}, {44, 13363}, {45, 13877}, {46, 55}}, {}};
    EXPECT_EQ(ReadSerialText(params.Fetch()), "1234567");
}

TEST(IdentityText, VersionWithDots) {
    // The characters are joined by dots. When a later byte is zero the text stops after the dot
    // already written, so 0x0031 gives "1.", while a zero first byte leaves the text empty.
    EXPECT_EQ(VersionText(0x3231, 0x3433), "1.2.3.4");
    EXPECT_EQ(VersionText(0x0031, 0x3433), "1.");
    EXPECT_EQ(VersionText(0x3231, 0x3400), "1.2.");
    EXPECT_EQ(VersionText(0, 0x3433), "");
}

TEST(IdentityText, ReaderReadsNamesAndSerialButNotTheVersion) {
    FakeParams camera{
        {{27, 0x4241}, {28, 0x0043}, {35, 0x0051}, {43, 12849}, {44, 13363}, {45, 13877}, {46, 55}},
        {}};
    FakeParams stored{{{47, 0x3231}, {48, 0x3433}}, {}};
    // The camera fetch supplies vendor, model and serial; the version comes only from the second
    // fetch, indexes 47 and 48.
    const IdentityTexts texts = ReadIdentity(camera.Fetch(), stored.Fetch());
    EXPECT_EQ(texts.vendor, "ABC");
    EXPECT_EQ(texts.model, "Q");
    EXPECT_EQ(texts.serial, "1234567");
    EXPECT_EQ(texts.version, "1.2.3.4");
    EXPECT_EQ(camera.fetched, (std::vector<int>{27, 28, 35, 43, 44, 45, 46}));
    EXPECT_EQ(stored.fetched, (std::vector<int>{47, 48}));
}

} // namespace
