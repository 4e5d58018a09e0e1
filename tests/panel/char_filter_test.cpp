/*
 * Checks the character tables. CameraCharCode gives a byte's code in the camera's character set,
 * or -1 if the byte is outside it, and IsCameraChar must agree with it. CharFilterAccepts decides
 * for a typed Unicode character, and CameraByteOf gives a character's single code page 932 byte.
 * Accepting is narrower than the camera's set: '~' has a camera code but is refused when typed.
 */
#include "char_filter.h"

#include <gtest/gtest.h>

namespace {

// Upper and lower case letters share codes 10 to 35. The half-width bytes and punctuation have
// codes that are not in byte order, for example 0xAC gives 195 while 0xB1 gives 136.
TEST(CameraCharset, CodesOfTheCameraCharacterSet) {
    struct Case {
        unsigned char byte;
        int code;
    };
    const Case cases[] = {
        {'0', 0},
        {'9', 9},
        {'A', 10},
        {'Z', 35},
        {'a', 10},
        {'z', 35},
        {0xB1, 136},
        {0xDD, 180},
        {0xAC, 195},
        {0xAF, 198},
        {'!', 203},
        {'?', 204},
        {'/', 205},
        {' ', 207},
        {'+', 208},
        {'-', 209},
        {'&', 220},
        {'(', 221},
        {')', 222},
        {':', 225},
        {';', 226},
        {'.', 227},
        {'~', 228},
        {0xDE, 240},
        {0xDF, 241},
        {',', 242},
        {0xA6, 243},
        // Outside the set
        {'#', -1},
        {'*', -1},
        {'\r', -1},
        {'@', -1},
        {'[', -1},
        {'"', -1},
        {0xA1, -1},
        {0xA7, -1},
        {0xAB, -1},
        {0xB0, -1},
        {0xE0, -1},
        {0x81, -1},
        {0x00, -1},
        {0x7F, -1},
    };
    for (const Case& c : cases) {
        // int{} makes the failure message print the byte as a number, in hex, instead of as a
        // character.
        EXPECT_EQ(CameraCharCode(c.byte), c.code) << std::hex << int{c.byte};
        EXPECT_EQ(IsCameraChar(c.byte), c.code != -1) << std::hex << int{c.byte};
    }
}

TEST(CharFilter, AcceptedAndRefusedCharacters) {
    // kBackspace is accepted next to the characters, so deleting is not refused.
    for (char32_t c :
         {U'A', U'z', U'7', U'ｱ', U'ﾝ', U'ｬ', U'ﾞ', U'ﾟ', U'ｦ', U'-', U' ', U',', kBackspace}) {
        EXPECT_TRUE(CharFilterAccepts(c)) << std::hex << static_cast<unsigned>(c);
    }
    // "~" belongs to the camera's set but is not typed; everything double-byte
    // in code page 932, and anything without a code page 932 form, is refused.
    for (char32_t c : {U'~', U'#', U'*', U'\r', U'\n', U'\t', U'｡', U'ｰ', U'あ', U'ア', U'日',
                       U'Ａ', U'１', U'é', U'€', U'\U0001F600', char32_t{0}}) {
        EXPECT_FALSE(CharFilterAccepts(c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(CharFilter, TypedCharacterToItsByte) {
    EXPECT_EQ(CameraByteOf(U'A'), 'A');
    EXPECT_EQ(CameraByteOf(U'ｱ'), 0xB1);
    // CameraByteOf also converts characters the filter refuses, such as '｡' to 0xA1, which has no
    // camera code.
    EXPECT_EQ(CameraByteOf(U'｡'), 0xA1);
    EXPECT_EQ(CameraByteOf(U'ﾟ'), 0xDF);
    EXPECT_EQ(CameraByteOf(U'あ'), std::nullopt);
    // U+00B1 has the same number as byte 0xB1 but no single-byte code page 932 form. This shows
    // the conversion goes through the code page and not through the code point's value.
    EXPECT_EQ(CameraByteOf(U'\u00B1'), std::nullopt);
}

} // namespace
