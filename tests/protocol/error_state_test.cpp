#include "error_codes.h"
#include "error_state.h"
#include "recording_notifier.h"
#include "string_table.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ErrorState, SetErrorKeepsTheMoreSpecificCode) {
    CErrorState state;
    EXPECT_EQ(state.SetError(5), -5);
    EXPECT_EQ(state.SetError(1), -5);
    EXPECT_EQ(state.LastError(), 5);
    EXPECT_EQ(state.SetError(24), -24);
    EXPECT_EQ(state.LastError(), 24);
}

// A failure whose lower layer recorded nothing must not pass for success.
TEST(ErrorState, AFailureWithNothingOnRecordFailsAsASoftwareError) {
    CErrorState state;
    EXPECT_EQ(state.SetError(1), -1);
    EXPECT_EQ(state.LastError(), 1);
    EXPECT_EQ(state.ErrorMessage(), "ERROR - This should be a software error.");
    EXPECT_EQ(state.SetError(5), -5) << "a specific cause replaces it";

    CErrorState withDetail;
    EXPECT_EQ(withDetail.SetError(1, "no reason known"), -1);
    EXPECT_EQ(withDetail.LastErrorDetail(), "no reason known");
}

TEST(ErrorState, DetailBelongsToTheCodeItCameWith) {
    CErrorState state;
    state.SetError(4, "/dev/ttyS0: permission denied");
    state.SetError(1);
    EXPECT_EQ(state.LastErrorDetail(), "/dev/ttyS0: permission denied");
    state.SetError(5);
    EXPECT_EQ(state.LastErrorDetail(), "");
}

struct MessageCase {
    int code;
    const char* expected;
};

class ErrorMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessageTest, FramesTheCodesText) {
    CErrorState state;
    state.SetError(GetParam().code);
    EXPECT_EQ(state.ErrorMessage(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMessageTest,
    testing::Values(
        MessageCase{0, "ERROR - OK, No error present!"},
        MessageCase{4, "ERROR - Can not open communciation port."},
        MessageCase{5, "ERROR - Communication time out detected.\nCheck the connection."},
        MessageCase{25, "ERROR - Check sum code mismatched in received data from camera unit."},
        MessageCase{26, "ERROR - Illegal message size of transmission data. "},
        MessageCase{27, "ERROR - Too long message received."},
        MessageCase{30, "ERROR - This should be a software error."},
        MessageCase{-2, "ERROR - This should be a software error."}),
    [](const testing::TestParamInfo<MessageCase>& info) {
        const int code = info.param.code;
        return code < 0 ? "Code_minus_" + std::to_string(-code) : "Code_" + std::to_string(code);
    });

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

TEST(ErrorState, ShowLastErrorBeforeAnyFailure) {
    RecordingNotifier notifier;
    CErrorState state;
    state.ShowLastError();
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_EQ(notifier.errors[0], "ERROR - OK, No error present!");
    EXPECT_EQ(state.LastError(), 0);
}

TEST(LineErrorCode, FirstMatchingFlagByPriority) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0x0018, 9},  {0x9000, 12}, {0, 5},       {0x0020, 5},  {0x0008, 10},
        {0x0400, 11}, {0x0402, 11}, {0x0002, 13}, {0x0001, 14}, {0x0004, 15},
        {0x0100, 16}, {0x0800, 17}, {0x0200, 18}, {0x1000, 19}, {0x1001, 14},
    };
    for (const auto& [flags, code] : cases) {
        EXPECT_EQ(LineErrorCode(flags), code) << std::hex << flags;
    }
}

} // namespace
