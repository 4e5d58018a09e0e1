/*
 * Checks the CP932 conversions in both directions. It covers the one-byte half-width katakana
 * mapping, whole strings that mix two-byte, ASCII and half-width text, and what happens to input
 * with no CP932 form: the strict converter refuses it, the lossy one writes '?', and decoding
 * writes U+FFFD.
 */
#include "cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, HalfWidthKanaBothWays) {
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) {
        const auto byte = HalfWidthKanaToCp932(c);
        ASSERT_TRUE(byte) << std::hex << static_cast<unsigned>(c);
        // The mapping is a plain offset: U+FF61 gives 0xA1 and U+FF9F gives 0xA1 + 0x3E = 0xDF, so
        // the loop checks all 63 code points.
        EXPECT_EQ(*byte, 0xA1 + (c - 0xFF61));
        EXPECT_EQ(Cp932ToHalfWidthKana(*byte), c);
    }
    // The code points just outside the block, and the bytes 0xA0 and 0xE0 just outside 0xA1..0xDF,
    // map to nothing; ASCII bytes are not kana either.
    EXPECT_EQ(HalfWidthKanaToCp932(0xFF60), std::nullopt);
    EXPECT_EQ(HalfWidthKanaToCp932(0xFFA0), std::nullopt);
    EXPECT_EQ(Cp932ToHalfWidthKana(0xA0), std::nullopt);
    EXPECT_EQ(Cp932ToHalfWidthKana(0xE0), std::nullopt);
    EXPECT_EQ(Cp932ToHalfWidthKana('A'), std::nullopt);
}

TEST(Cp932, ConvertsTextBothWays) {
    const std::string bytes = "\x93\xFA\x8E\x9E,\xB1\xDD";
    EXPECT_EQ(Utf8ToCp932("日時,ｱﾝ"), bytes);
    EXPECT_EQ(Cp932ToUtf8(bytes), "日時,ｱﾝ");
    EXPECT_EQ(Cp932ToUtf8("ABC 123"), "ABC 123");
}

TEST(Cp932, CharactersWithoutAFormAreRefusedOrReplaced) {
    EXPECT_EQ(Utf8ToCp932("a\U0001F600b"), std::nullopt);
    EXPECT_EQ(Utf8ToCp932("a\xFF"), std::nullopt);
    // The lossy form writes one '?' for each character it cannot convert, whether an emoji or a
    // stray invalid byte, and keeps everything else.
    EXPECT_EQ(Utf8ToCp932Lossy("1\U0001F6002\xFF"
                               "3"),
              "1?2?3");
    EXPECT_EQ(Utf8ToCp932Lossy("12ｱ"), "12\xB1");
    // A lead byte without its second byte, and a byte no character starts with.
    EXPECT_EQ(Cp932ToUtf8("A\x81"), "A\xEF\xBF\xBD");
    EXPECT_EQ(Cp932ToUtf8("\xFD"
                          "B"),
              "\xEF\xBF\xBD"
              "B");
}

} // namespace
