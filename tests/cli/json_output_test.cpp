#include "json_output.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonOutputTest, KeepsMembersInTheOrderAdded) {
    Json json;
    // c is added before a, and the output keeps that order rather than sorting the keys.
    json["c"] = 1;
    json["a"] = Json::array({-2, "x", true, nullptr, Json::object()});
    json["b"] = Json::array();
    EXPECT_EQ(JsonText(json), R"({"c":1,"a":[-2,"x",true,null,{}],"b":[]})");
}

struct QuotingCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class JsonQuotingTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(JsonQuotingTest, EscapesWhatJsonForbids) {
    EXPECT_EQ(JsonText(GetParam().text), GetParam().quoted);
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
                    // One U+FFFD for the longest start of a sequence, as Unicode advises.
                    QuotingCase{"CutSequence", "a\xE3\x81", R"("a\ufffd")"},
                    QuotingCase{"OverlongSlash", "\xC0\xAF", R"("\ufffd\ufffd")"}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

} // namespace
