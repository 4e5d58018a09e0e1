/*
 * Checks the fault parser from outside: ApplyFault turns one text such as nak=3 into a changed
 * copy of a given FaultSet, and ApplyFaultList does the same for a comma-separated list. Good
 * forms are compared with a FaultSet built by hand, and bad forms must fail with a non-empty
 * message. The list tests check that empty items are skipped, that one bad item makes the whole
 * list fail, and that ignore-write gathers the bare numbers that follow it.
 */
#include "fault_parser.h"

#include <gtest/gtest.h>

namespace {

struct GoodFault {
    const char* text;
    FaultSet expected;
};

// Builds an expected FaultSet from a default one changed by a captureless lambda, so each case
// names only the fields it sets; such lambdas convert to this function pointer.
FaultSet With(void (*change)(FaultSet&)) {
    FaultSet faults;
    change(faults);
    return faults;
}

TEST(FaultParserTest, UnderstandsEveryForm) {
    const GoodFault cases[] = {
        {"silent", With([](FaultSet& f) { f.silent = true; })},
        {"nak=3", With([](FaultSet& f) { f.nakFrames = 3; })},
        {"nak=0", FaultSet{}},
        {"corrupt=2", With([](FaultSet& f) { f.corruptReplies = 2; })},
        {"stray=06", With([](FaultSet& f) { f.strayBytes = {0x06}; })},
        {"stray=0615aB", With([](FaultSet& f) {
             f.strayBytes = {0x06, 0x15, 0xAB};
         })},
        {"stop-after=5", With([](FaultSet& f) { f.stopAfter = 5; })},
        {"stop-after=0", With([](FaultSet& f) { f.stopAfter = 0; })},
        {"delay=200", With([](FaultSet& f) { f.delayMs = 200; })},
        {"reply-delay=4500", With([](FaultSet& f) { f.replyDelayMs = 4500; })},
        {"pace=9600", With([](FaultSet& f) { f.paceBaud = 9600; })},
        {"ignore-write=10", With([](FaultSet& f) { f.ignoredWrites = {10}; })},
    };
    for (const GoodFault& c : cases) {
        // Each case starts from a default FaultSet, so the expected value differs from the default
        // only in the named field; nak=0 therefore equals FaultSet{}.
        const Result<FaultSet> faults = ApplyFault(c.text, FaultSet{});
        ASSERT_TRUE(faults) << c.text << ": " << faults.error();
        EXPECT_EQ(*faults, c.expected) << c.text;
    }
}

TEST(FaultParserTest, RefusesBadFaultsAndChangesNothing) {
    // Covers wrong case, missing or extra values, signs, spaces, fractions, odd or non-hex digit
    // counts, an overlong stray list and values refused for size, such as delay=600001, pace=49
    // and ignore-write=129.
    const char* const cases[] = {
        "",
        "bogus",
        "SILENT",
        "silent=1",
        "nak",
        "nak=",
        "nak=x",
        "nak=-1",
        "nak=2x",
        "nak= 2",
        "corrupt=1.5",
        "stray=",
        "stray=6",
        "stray=0G",
        "stray="
        "00112233445566778899AABBCCDDEEFF00",
        "stop-after=-1",
        "delay=600001",
        "delay=99999999999",
        "pace=0",
        "pace=49",
        "reply-delay",
        "ignore-write",
        "ignore-write=129",
        "ignore-write=gain",
    };
    // The bad texts are applied to a set that already has fields changed; only failure and a
    // non-empty message are checked.
    const FaultSet before = With([](FaultSet& f) {
        f.nakFrames = 7;
        f.strayBytes = {0x01};
    });
    for (const char* text : cases) {
        const Result<FaultSet> faults = ApplyFault(text, before);
        ASSERT_FALSE(faults) << "'" << text << "'";
        EXPECT_FALSE(faults.error().empty()) << "'" << text << "'";
    }
}

TEST(FaultParserTest, MessagesNameTheProblem) {
    // The message must name both the fault and the bad value in quotes, and an unknown fault is
    // quoted whole with the known forms listed, checked through stop-after=K.
    const Result<FaultSet> notANumber = ApplyFault("nak=x", FaultSet{});
    ASSERT_FALSE(notANumber);
    EXPECT_NE(notANumber.error().find("nak"), std::string::npos) << notANumber.error();
    EXPECT_NE(notANumber.error().find("'x'"), std::string::npos) << notANumber.error();
    const Result<FaultSet> unknown = ApplyFault("jitter=3", FaultSet{});
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().find("unknown fault 'jitter=3'"), std::string::npos)
        << unknown.error();
    EXPECT_NE(unknown.error().find("stop-after=K"), std::string::npos) << "lists the known faults";
}

TEST(FaultParserTest, ListsApplyAllOrNothing) {
    // The empty items between and after the commas are skipped, so only the two named fields
    // change.
    const Result<FaultSet> faults = ApplyFaultList("nak=1,,delay=5,", FaultSet{});
    ASSERT_TRUE(faults) << faults.error();
    EXPECT_EQ(faults->nakFrames, 1);
    EXPECT_EQ(faults->delayMs, 5);

    const Result<FaultSet> unchanged = ApplyFaultList("", *faults);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, *faults);

    // corrupt=4 comes before the bad item, yet the whole list fails and the message names the bad
    // item.
    const Result<FaultSet> partly = ApplyFaultList("corrupt=4,bogus", *faults);
    ASSERT_FALSE(partly) << "no part of a list with a bad fault is applied";
    EXPECT_NE(partly.error().find("bogus"), std::string::npos);
}

TEST(FaultParserTest, IgnoreWriteTakesTheNumbersThatFollowIt) {
    const Result<FaultSet> faults =
        ApplyFaultList("ignore-write=10,12,0,nak=1,ignore-write=12", FaultSet{});
    ASSERT_TRUE(faults) << faults.error();
    EXPECT_EQ(faults->ignoredWrites, (std::vector<int>{10, 12, 0}));
    EXPECT_EQ(faults->nakFrames, 1);

    // After nak=2 a bare number has no ignore-write to join and is refused.
    EXPECT_FALSE(ApplyFaultList("nak=2,10", *faults)) << "a number on its own";
    const Result<FaultSet> outside = ApplyFaultList("ignore-write=1,200", *faults);
    ASSERT_FALSE(outside);
    EXPECT_NE(outside.error().find("200"), std::string::npos) << outside.error();
}

} // namespace
