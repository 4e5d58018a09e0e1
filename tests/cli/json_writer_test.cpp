/*
 * Tests JsonWriter, which builds JSON text from a chain of calls and adds the commas itself.
 * JsonQuoted escapes text the same way for each case, except that a cut sequence gives two
 * replacement characters.
 */
#include "json_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonWriterTest, PlacesCommasBetweenMembersAndElements) {
    JsonWriter json;
    // No separators are passed in. The writer puts commas only between members and between array
    // elements, and none inside an empty object or array.
    json.BeginObject().Key("a").Integer(1).Key("b").BeginArray();
    json.Integer(-2).String("x").Boolean(true).Null().BeginObject().EndObject();
    json.EndArray().Key("c").BeginArray().EndArray().EndObject();
    EXPECT_EQ(json.Text(), R"({"a":1,"b":[-2,"x",true,null,{}],"c":[]})");
}

struct QuotingCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class JsonQuotingTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(JsonQuotingTest, EscapesWhatJsonForbids) {
    EXPECT_EQ(JsonQuoted(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonQuotingTest,
    testing::Values(QuotingCase{"Plain", "GAIN", "\"GAIN\""},
                    QuotingCase{"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")"},
                    QuotingCase{"ControlBytes", std::string("\n\t\x01\x7f", 4),
                                R"("\n\t\u0001\u007f")"},
                    QuotingCase{"NulInside", std::string("a\0b", 3), R"("a\u0000b")"},
                    QuotingCase{"ValidUtf8Kept", "\xC2\xB5s", "\"\xC2\xB5s\""},
                    QuotingCase{"StrayHighByte", "\xB5s", R"("\ufffds")"},
                    QuotingCase{"CutSequence", "a\xE3\x81", R"("a\ufffd\ufffd")"},
                    QuotingCase{"OverlongSlash", "\xC0\xAF", R"("\ufffd\ufffd")"}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

} // namespace
