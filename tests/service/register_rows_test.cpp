// The row buttons "W" and "R" and the page buttons "WRITE" and "READ" of the
// command menu, against a recording link.
#include "fake_service_link.h"
#include "register_payload.h"
#include "register_rows.h"

#include <gtest/gtest.h>

namespace {

// The result the fake link is set to return for a failed transfer, paired with an empty reply.
constexpr int kFailed = -5;

// Each test gets a new recording link and a new row view. Tests that loop over cases build fresh
// ones per case, so the records of one case never mix with another.
class RegisterRows : public ::testing::Test {
protected:
    FakeServiceLink link;
    FakeRowsView view;
};

// A write leaves both boxes as typed and shows neither a view message nor a link error.
TEST_F(RegisterRows, WriteSendsThePayloadAndKeepsTheBoxes) {
    view.rows[4] = {"1A", "0123"};
    EXPECT_EQ(WriteRow(link, view, RegisterMode::Eeprom, RegisterArea::Common, 4),
              RowOutcome::Transferred);
    // The link records each write payload in `sent`. Reads go to `received`.
    EXPECT_EQ(link.sent, std::vector<std::string>{"01FF011A012300"});
    EXPECT_EQ(view.rows[4], (RowText{"1A", "0123"}));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(link.errorsShown, 0);
}

// A rejection shows exactly one view message, sends nothing and leaves the row as typed. When both
// the address and the data are wrong, the address message wins.
TEST_F(RegisterRows, RejectedInputShowsItsMessageAndSendsNothing) {
    const struct {
        RegisterArea area;
        RowText row;
        const char* message;
    } cases[] = {
        {RegisterArea::Tg, {"1", "00"}, kInvalidAddressMessage},
        {RegisterArea::Tg, {"1G", "00"}, kInvalidAddressMessage},
        {RegisterArea::Dsp, {"10", "0012"}, kInvalidDataMessage},
        {RegisterArea::Common, {"10", "12"}, kInvalidDataMessage},
        {RegisterArea::Common, {"1", "12"}, kInvalidAddressMessage},
    };
    for (const auto& c : cases) {
        FakeServiceLink fresh;
        FakeRowsView rows;
        rows.rows[0] = c.row;
        EXPECT_EQ(WriteRow(fresh, rows, RegisterMode::Fpga, c.area, 0), RowOutcome::InputRejected);
        EXPECT_TRUE(fresh.sent.empty());
        EXPECT_EQ(rows.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(rows.rows[0], c.row);
    }
}

// A link failure is reported through the link's own error display, counted in errorsShown, not as
// a view message. The boxes keep their text.
TEST_F(RegisterRows, FailedWriteShowsTheLinkErrorOnce) {
    view.rows[0] = {"05", "7F"};
    link.fallback = {kFailed, {}};
    EXPECT_EQ(WriteRow(link, view, RegisterMode::Fpga, RegisterArea::Tg, 0),
              RowOutcome::LinkFailed);
    EXPECT_EQ(link.errorsShown, 1);
    EXPECT_EQ(view.rows[0], (RowText{"05", "7F"}));
}

// Each fresh link answers every transfer with the six characters "ABCDEF". The data box then holds
// the first two or four of them, and the address box is kept.
TEST_F(RegisterRows, ReadShowsTwoOrFourReplyCharactersByArea) {
    const struct {
        RegisterArea area;
        const char* payload;
        const char* shown;
    } cases[] = {
        {RegisterArea::Common, "00FF8110000000", "ABCD"},
        {RegisterArea::Dsp, "00FF8210000000", "AB"},
        {RegisterArea::Tg, "00FF8310000000", "AB"},
        {RegisterArea::Afe, "00FF8410000000", "ABCD"},
        {RegisterArea::Ddr, "00FF8510000000", "AB"},
        {RegisterArea::Info, "00FF9010000000", "ABCD"},
    };
    for (const auto& c : cases) {
        FakeServiceLink fresh;
        // A length of 6 paired with the reply text.
        fresh.fallback = {6, "ABCDEF"};
        FakeRowsView rows;
        rows.rows[7] = {"10", "not examined"};
        EXPECT_EQ(ReadRow(fresh, rows, RegisterMode::Fpga, c.area, 7), RowOutcome::Transferred);
        EXPECT_EQ(fresh.received, std::vector<std::string>{c.payload});
        EXPECT_EQ(rows.rows[7], (RowText{"10", c.shown}));
    }
}

// On a failed read the data box keeps its old text instead of being cleared.
TEST_F(RegisterRows, FailedReadKeepsTheDataBox) {
    view.rows[2] = {"02", "55"};
    link.fallback = {kFailed, {}};
    EXPECT_EQ(ReadRow(link, view, RegisterMode::Fpga, RegisterArea::Dsp, 2),
              RowOutcome::LinkFailed);
    EXPECT_EQ(link.errorsShown, 1);
    EXPECT_EQ(view.rows[2], (RowText{"02", "55"}));
}

// A read checks only the address. The data "00" is never judged, and "G0" stops the read before
// anything reaches the link.
TEST_F(RegisterRows, ReadRejectsOnlyTheAddress) {
    view.rows[0] = {"G0", "00"};
    EXPECT_EQ(ReadRow(link, view, RegisterMode::Fpga, RegisterArea::Tg, 0),
              RowOutcome::InputRejected);
    EXPECT_EQ(view.messages, std::vector<std::string>{kInvalidAddressMessage});
    EXPECT_TRUE(link.received.empty());
}

// FillRows gives the row addresses of page 0 of TG. Row 3 is set to F0, which lies outside 00-1F,
// and is still read at F0.
TEST_F(RegisterRows, AddressOutsideThePageIsUsedAsTyped) {
    view.rows = FillRows(RegisterArea::Tg, 0);
    view.rows[3].address = "F0";
    ReadRow(link, view, RegisterMode::Fpga, RegisterArea::Tg, 3);
    EXPECT_EQ(link.received, std::vector<std::string>{"00FF83F0000000"});
}

// Page 7 covers E0-FF, so the first payload carries E0 and the last carries FF, with AFE's four
// zero data digits filled in by FillRows.
TEST_F(RegisterRows, WriteAllSendsEveryRowOfAFullPageInOrder) {
    view.rows = FillRows(RegisterArea::Afe, 7);
    const auto outcomes = WriteAllRows(link, view, RegisterMode::Eeprom, RegisterArea::Afe);
    ASSERT_EQ(link.sent.size(), 32u);
    EXPECT_EQ(link.sent.front(), "01FF04E0000000");
    EXPECT_EQ(link.sent.back(), "01FF04FF000000");
    EXPECT_EQ(outcomes, std::vector<RowOutcome>(32, RowOutcome::Transferred));
    EXPECT_TRUE(view.messages.empty());
}

// The queued answers are used in row order. Row k receives "1k"-style text starting at "10", so
// row 31 gets "41" followed by zeros. DSP shows two characters. Page 1 starts at address 20.
TEST_F(RegisterRows, ReadAllShowsEveryReply) {
    view.rows = FillRows(RegisterArea::Dsp, 1);
    for (int k = 0; k < kRowsPerPage; ++k) {
        link.answers.push_back({6, std::to_string(10 + k) + "0000"});
    }
    ReadAllRows(link, view, RegisterMode::Fpga, RegisterArea::Dsp);
    ASSERT_EQ(link.received.size(), 32u);
    EXPECT_EQ(link.received.front(), "00FF8220000000");
    EXPECT_EQ(view.rows[0].data, "10");
    EXPECT_EQ(view.rows[31].data, "41");
}

// COMMON ends at 7E: the last row of page 60-7F is empty, so the run stops
// there with the address message after 31 transfers.
TEST_F(RegisterRows, CommonPage60StopsAtTheEmptyLastRow) {
    // Write and read stop the same way. The outcome list still has 32 entries, because the
    // rejected row is counted.
    for (const bool read : {false, true}) {
        FakeServiceLink fresh;
        FakeRowsView rows(FillRows(RegisterArea::Common, 3));
        const auto outcomes =
            read ? ReadAllRows(fresh, rows, RegisterMode::Fpga, RegisterArea::Common)
                 : WriteAllRows(fresh, rows, RegisterMode::Fpga, RegisterArea::Common);
        const auto& messages = read ? fresh.received : fresh.sent;
        ASSERT_EQ(messages.size(), 31u);
        EXPECT_EQ(messages.back(), read ? "00FF817E000000" : "00FF017E000000");
        EXPECT_EQ(rows.messages, std::vector<std::string>{kInvalidAddressMessage});
        ASSERT_EQ(outcomes.size(), 32u);
        EXPECT_EQ(outcomes.back(), RowOutcome::InputRejected);
    }
}

// From page 4 on, COMMON and INFO have no rows at all. The first row is already empty, so each run
// records one rejection and one address message and sends nothing.
TEST_F(RegisterRows, EmptyPagesOfCommonAndInfoSendNothing) {
    for (const RegisterArea area : {RegisterArea::Common, RegisterArea::Info}) {
        for (int page = 4; page < kPageCount; ++page) {
            for (const bool read : {false, true}) {
                SCOPED_TRACE(testing::Message() << "page " << page << (read ? " READ" : " WRITE"));
                FakeServiceLink fresh;
                FakeRowsView rows(FillRows(area, page));
                const auto outcomes = read ? ReadAllRows(fresh, rows, RegisterMode::Fpga, area)
                                           : WriteAllRows(fresh, rows, RegisterMode::Fpga, area);
                EXPECT_TRUE(fresh.sent.empty());
                EXPECT_TRUE(fresh.received.empty());
                EXPECT_EQ(rows.messages, std::vector<std::string>{kInvalidAddressMessage});
                EXPECT_EQ(outcomes, std::vector<RowOutcome>{RowOutcome::InputRejected});
            }
        }
    }
}

// Row 5 has three data digits and stops the write after rows 0 to 4. Row 9's bad address is never
// reached, so the only message is about data.
TEST_F(RegisterRows, WriteAllStopsAtTheFirstInvalidData) {
    view.rows = FillRows(RegisterArea::Tg, 0);
    view.rows[5].data = "123";
    view.rows[9].address = "zz";
    WriteAllRows(link, view, RegisterMode::Fpga, RegisterArea::Tg);
    EXPECT_EQ(link.sent.size(), 5u);
    EXPECT_EQ(view.messages, std::vector<std::string>{kInvalidDataMessage});
}

// A read ignores row 5's bad data and overwrites that data box with the reply. It stops at row 9's
// bad address after reading rows 0 to 8, and row 9 keeps its filled data.
TEST_F(RegisterRows, ReadAllIgnoresBadDataAndStopsAtABadAddress) {
    view.rows = FillRows(RegisterArea::Tg, 0);
    view.rows[5].data = "123";
    view.rows[9].address = "zz";
    ReadAllRows(link, view, RegisterMode::Fpga, RegisterArea::Tg);
    EXPECT_EQ(link.received.size(), 9u);
    EXPECT_EQ(view.rows[5].data, "01");
    EXPECT_EQ(view.rows[9].data, "00");
    EXPECT_EQ(view.messages, std::vector<std::string>{kInvalidAddressMessage});
}

// The three answers go to rows 0, 1 and 2 in order, and later rows get the link's fallback answer.
// Row 1 fails, shows one error and keeps its filled "0000", and the run goes on through all 32
// rows.
TEST_F(RegisterRows, AFailedRowDoesNotEndTheRun) {
    view.rows = FillRows(RegisterArea::Common, 0);
    link.answers = {{6, "111111"}, {kFailed, {}}, {6, "333333"}};
    const auto outcomes = ReadAllRows(link, view, RegisterMode::Fpga, RegisterArea::Common);
    EXPECT_EQ(link.received.size(), 32u);
    EXPECT_EQ(link.errorsShown, 1);
    EXPECT_EQ(outcomes[1], RowOutcome::LinkFailed);
    EXPECT_EQ(view.rows[0].data, "1111");
    EXPECT_EQ(view.rows[1].data, "0000");
    EXPECT_EQ(view.rows[2].data, "3333");
}

// When every transfer fails, each of the 32 rows shows one link error. No row stops the run, and
// every box keeps its filled text.
TEST_F(RegisterRows, UnreachableCameraShowsTheErrorForEveryRow) {
    for (const bool read : {false, true}) {
        FakeServiceLink fresh;
        fresh.fallback = {kFailed, {}};
        FakeRowsView rows(FillRows(RegisterArea::Ddr, 2));
        const auto outcomes =
            read ? ReadAllRows(fresh, rows, RegisterMode::Fpga, RegisterArea::Ddr)
                 : WriteAllRows(fresh, rows, RegisterMode::Fpga, RegisterArea::Ddr);
        EXPECT_EQ(fresh.errorsShown, 32);
        EXPECT_EQ(outcomes, std::vector<RowOutcome>(32, RowOutcome::LinkFailed));
        EXPECT_EQ(rows.rows, FillRows(RegisterArea::Ddr, 2));
        EXPECT_TRUE(rows.messages.empty());
    }
}

} // namespace
