// vrq-camsim as a program: started, talked to through its link, and stopped
// by a signal.
#include "sim_test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using simtest::Frame;
using simtest::ReadBytes;
using simtest::WriteAll;

constexpr int kWaitMs = 5000;

class CamsimProcess {
public:
    explicit CamsimProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), VRQ_CAMSIM_PATH);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (posix_spawn(&m_pid, VRQ_CAMSIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
        if (m_pid > 0) {
            // The C library's own declaration lacks C linkage for C++ callers.
            m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        }
    }
    ~CamsimProcess() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_out, m_err, m_pidfd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool Started() const { return m_pid > 0 && m_pidfd >= 0; }
    void Signal(int number) const { ::kill(m_pid, number); }

    // The first line of its standard output, without the line end.
    std::string FirstLine() const {
        std::string line;
        while (line.empty() || line.back() != '\n') {
            const std::string byte = ReadBytes(m_out, 1, kWaitMs);
            if (byte.empty()) {
                return line;
            }
            line += byte;
        }
        line.pop_back();
        return line;
    }

    // The exit status once it has ended, or -1 when it is still running.
    int WaitForExit() {
        pollfd wait{m_pidfd, POLLIN, 0};
        int status = 0;
        if (::poll(&wait, 1, kWaitMs) != 1 || ::waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string ErrorOutput() const { return ReadBytes(m_err, 4096, kWaitMs); }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_pidfd = -1;
    bool m_reaped = false;
};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CamsimProcessTest, ServesItsLinkAndEndsCleanlyOnSigterm) {
    simtest::TempDir dir;
    const std::filesystem::path link = dir.Path() / "camera";
    const std::filesystem::path log = dir.Path() / "messages.log";
    CamsimProcess camsim(
        {"--link", link.string(), "--model", "4", "--fault", "nak=1", "--log", log.string()});
    ASSERT_TRUE(camsim.Started());
    const std::string slave = camsim.FirstLine();
    ASSERT_FALSE(slave.empty()) << camsim.ErrorOutput();
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), slave);

    const int client = simtest::OpenRawSerial(link.string());
    ASSERT_GE(client, 0);
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    EXPECT_EQ(ReadBytes(client, 1), "\x15") << "--fault nak=1";
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF9008000000")));
    EXPECT_EQ(ReadBytes(client, 11), "\x06" + Frame("565200")) << "\"VR\" of the model name";
    EXPECT_TRUE(WriteAll(client, "\x06"));
    EXPECT_EQ(FileText(log), "01FF010C01CE00\n01FF9008000000\n");

    camsim.Signal(SIGTERM);
    EXPECT_EQ(camsim.WaitForExit(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(client, 1), "") << "the client sees a hang-up";
    ::close(client);
}

TEST(CamsimProcessTest, EndsCleanlyOnSigint) {
    CamsimProcess camsim({});
    ASSERT_TRUE(camsim.Started());
    ASSERT_EQ(camsim.FirstLine().rfind("/dev/pts/", 0), 0u);
    camsim.Signal(SIGINT);
    EXPECT_EQ(camsim.WaitForExit(), 0);
}

TEST(CamsimProcessTest, RefusesBadArgumentsWithStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--model", "7"}, {"--model", "x"}, {"--baud", "0"}, {"--fault", "nak=x"},
        {"--fault"},      {"--bogus"},      {"--link", ""},  {"--pace=1"},
    };
    for (const auto& arguments : cases) {
        CamsimProcess camsim(arguments);
        ASSERT_TRUE(camsim.Started());
        EXPECT_EQ(camsim.WaitForExit(), 2) << arguments.front();
        EXPECT_EQ(camsim.FirstLine(), "") << arguments.front();
        EXPECT_NE(camsim.ErrorOutput().find("vrq-camsim: "), std::string::npos)
            << arguments.front();
    }
}

} // namespace
