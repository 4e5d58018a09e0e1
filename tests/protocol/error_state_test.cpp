/*
 * Checks which failure code CErrorState keeps, and that SetError returns the kept code negated.
 * Code 1, a failure with no cause on record, replaces an empty record but yields to a code already
 * kept (5 stays after SetError(1)), while another specific code replaces it (5 then 24 leaves 24).
 * A detail string lasts only as long as the code it came with. LineErrorCode turns a word of line
 * flags into one code by priority.
 */
#include "error_codes.h"
#include "error_state.h"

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

// Where several flags are set, the higher one decides: 0x0008 alone gives 10 but 0x0018 gives 9,
// 0x1000 alone gives 19 but 0x1001 gives 14; no flags and the lone 0x0020 both give 5.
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
