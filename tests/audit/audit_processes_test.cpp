// Several programs recording at once into one log.
#include "audit_chain.h"
#include "audit_recording.h"
#include "test_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two children with 100 writes each, so an intact chain must hold 200 lines.
constexpr int kWritesEach = 100;

TEST(AuditProcessesTest, TwoProcessesAppendingAtOnceKeepOneChain) {
    testproc::TempDir dir;
    const std::string path = dir / "audit.jsonl";
    pid_t children[2] = {};
    for (pid_t& child : children) {
        // Each child records on its own and leaves with _exit, so the parent's test state is never
        // run twice. Status 1 means a record failed.
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            audittest::RecordingInto recording(path);
            std::string error;
            for (int value = 0; value < kWritesEach; ++value) {
                if (!audittest::RecordGainWrite(value, error)) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The two children's appends interleave, yet each line must still link to the line just before
    // it in the file.
    const AuditChainCheck check = CheckAuditChain(path);
    EXPECT_TRUE(check.intact) << check.problem;
    EXPECT_EQ(check.lines, 2 * kWritesEach);
}

} // namespace
