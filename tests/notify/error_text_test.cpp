/*
 * Checks how error codes turn into text for the user. CErrorState stores the last code,
 * ErrorMessage puts "ERROR - " before that code's string, and ShowLastError sends the result to
 * the notifier. The RecordingNotifier created in a test collects what ShowLastError sends. Codes
 * 1, 30 and -2 all give the same software-error text. The string ids behind every code must exist
 * and differ from each other.
 */
#include "error_codes.h"
#include "error_state.h"
#include "error_text.h"
#include "recording_notifier.h"
#include "string_table.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct MessageCase {
    int code;
    const char* expected;
};

class ErrorMessageTest : public testing::TestWithParam<MessageCase> {};

// The code goes into the state and comes back out through LastError, so the test covers the state
// and the text lookup together.
TEST_P(ErrorMessageTest, FramesTheCodesText) {
    CErrorState state;
    state.SetError(GetParam().code);
    EXPECT_EQ(ErrorMessage(state.LastError()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMessageTest,
    testing::Values(
        MessageCase{0, "ERROR - OK, No error present!"},
        MessageCase{1, "ERROR - This should be a software error."},
        MessageCase{4, "ERROR - Can not open communciation port."},
        MessageCase{5, "ERROR - Communication time out detected.\nCheck the connection."},
        MessageCase{25, "ERROR - Check sum code mismatched in received data from camera unit."},
        MessageCase{26, "ERROR - Illegal message size of transmission data. "},
        MessageCase{27, "ERROR - Too long message received."},
        MessageCase{30, "ERROR - This should be a software error."},
        MessageCase{-2, "ERROR - This should be a software error."}),
    [](const testing::TestParamInfo<MessageCase>& info) {
        // Test names may only hold letters, digits and underscores, so -2 is named "Code_minus_2"
        // instead of holding a '-'.
        const int code = info.param.code;
        return code < 0 ? "Code_minus_" + std::to_string(-code) : "Code_" + std::to_string(code);
    });

// Each pair of codes is compared once, because other only runs below code. The pinned ids show
// that the ids do not follow the codes one by one: 25 gives 62126 while 26 gives 62128.
TEST(ErrorMessage, EveryCodeHasItsOwnText) {
    for (int code = 0; code <= kLastErrorCode; ++code) {
        EXPECT_NE(FindString(ErrorStringId(code)), nullptr) << "code " << code;
        for (int other = 0; other < code; ++other) {
            EXPECT_NE(ErrorStringId(code), ErrorStringId(other));
        }
    }
    EXPECT_EQ(ErrorStringId(26), 62128);
    EXPECT_EQ(ErrorStringId(27), 62129);
    EXPECT_EQ(ErrorStringId(25), 62126);
}

// With no SetError, the state holds 0 and the code 0 text is shown. Showing the error does not
// change the state.
TEST(ShowLastError, BeforeAnyFailure) {
    RecordingNotifier notifier;
    CErrorState state;
    ShowLastError(state);
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_EQ(notifier.errors[0], "ERROR - OK, No error present!");
    EXPECT_EQ(state.LastError(), 0);
}

} // namespace
