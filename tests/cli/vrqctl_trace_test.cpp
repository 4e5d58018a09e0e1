// What vrqctl writes to standard error for a person watching: the bytes on
// the wire with --trace, and a progress bar when standard error is a terminal
// (here a real pseudo-terminal).
#include "frames.h"
#include "vrqctl_process.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::Camsim;
using clitest::Lines;
using clitest::LogFollower;
using clitest::RunVrqctl;
using clitest::TempDir;
using frames::Frame;
using frames::kAck;
using frames::kEnq;
using frames::Reply;

// The trace of one run, split by direction; sent and received hold raw bytes decoded from the hex
// column, so they can be compared with frames built by the frames helpers.
struct Traced {
    std::string sent;               // the bytes of every TX line, joined
    std::string received;           // the bytes of every RX line, joined
    std::vector<std::string> texts; // the text after " | " of each line
    int purges = 0;                 // PURGE lines
};

// Each line of err must be a PURGE line or a TX/RX line. Any other line fails the test through
// EXPECT_TRUE, but parsing goes on with the next line.
Traced ParseTrace(const std::string& err) {
    // Every hex byte is followed by one space, so the hex group's length is always a multiple of
    // three.
    static const std::regex line(
        "\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (TX|RX) ((?:[0-9A-F]{2} )+)\\| (.+)");
    static const std::regex purge("\\d\\d:\\d\\d:\\d\\d\\.\\d{3} PURGE RX TX");
    Traced traced;
    for (const std::string& text : Lines(err)) {
        std::smatch match;
        if (std::regex_match(text, purge)) {
            ++traced.purges;
            continue;
        }
        // On a failed match, regex_match leaves match empty, which the check below uses to skip
        // the line.
        EXPECT_TRUE(std::regex_match(text, match, line)) << text;
        if (match.empty()) {
            continue;
        }
        std::string& into = match[1] == "TX" ? traced.sent : traced.received;
        const std::string hex = match[2];
        // The condition means at + 2 <= size. For "05 06 " (size 6), "05" is read at 0 and "06" at
        // 3, and the loop stops at 6.
        for (std::size_t at = 0; at + 2 < hex.size() + 1; at += 3) {
            into.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        }
        traced.texts.push_back(match[3]);
    }
    return traced;
}

// The camera's log lists each message it accepted, one per line. Gain is set first, so the traced
// get has a known value to report.
TEST(VrqctlTrace, OneGetIsTracedByteForByteAsTheCameraSawIt) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    ASSERT_EQ(RunVrqctl({"--port", camsim.Link(), "set", "gain", "462"}).status, 0);
    LogFollower messages(log);
    // Drops the set command's lines, so the next call returns only what the get sent.
    messages.NewLines();

    const clitest::Outcome run =
        RunVrqctl({"--port", camsim.Link(), "--model", "0", "--trace", "get", "gain"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "462\n");
    const std::vector<std::string> accepted = messages.NewLines();
    // The get must have cost exactly one accepted message.
    ASSERT_EQ(accepted, std::vector<std::string>{"01FF810C000000"});

    const Traced traced = ParseTrace(run.err);
    // Enquiry, the message the camera accepted, and the reply's acknowledgement.
    EXPECT_EQ(traced.sent, kEnq + Frame(accepted[0]) + kAck);
    // Two acknowledgements, then the value 462 (01CE) in the reply.
    EXPECT_EQ(traced.received, kAck + kAck + Reply("01CE00"));
    EXPECT_EQ(traced.texts.front(), "ENQ");
    // One purge is expected, made for the single message.
    EXPECT_EQ(traced.purges, 1) << "the message's purge";
    // The accepted message must appear in the text column as STX, the quoted message, ETX and the
    // quoted checksum digits. The digits are computed over STX through ETX.
    EXPECT_NE(std::find(traced.texts.begin(), traced.texts.end(),
                        "STX \"01FF810C000000\" ETX \"" +
                            frames::ChecksumDigits("\x02"
                                                   "01FF810C000000\x03") +
                            "\""),
              traced.texts.end());
}

// vrqctl with standard error on a pseudo-terminal, as in a terminal window;
// standard output goes to a pipe.
struct TerminalRun {
    // Stays -1 when the program did not start or did not exit normally.
    int status = -1;
    std::string out;
    // Everything the program wrote to standard error, read from the pseudo-terminal's master side.
    std::string terminal;
};

// `columns` sets the terminal's width (0: a new pseudo-terminal's, which
// tells none).
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns = 0) {
    TerminalRun run;
    // O_NOCTTY keeps the test from taking the terminal as its controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of spawned children.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must succeed before the slave side can be opened. On failure the run
    // comes back with status -1 and no output.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return run;
    }
    // The 24 rows are only written when a width is given. Otherwise the terminal keeps the width
    // of 0 that a new pseudo-terminal reports.
    const winsize size{24, columns, 0, 0};
    if (columns > 0 && ::ioctl(master, TIOCSWINSZ, &size) != 0) {
        ::close(master);
        return run;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int out[2];
    if (slave < 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ::close(master);
        return run;
    }
    // argv[0] is the program path. The data() pointers stay valid because argvText is not changed
    // after this loop.
    std::vector<std::string> argvText = {VRQCTL_PATH};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the program cannot wait on input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Standard error on the slave side makes it a terminal for the program, which is what turns
    // the bar on.
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    pid_t pid = -1;
    const bool started =
        ::posix_spawn(&pid, VRQCTL_PATH, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(slave);
    // Both ends are read until the program has closed them (a pty master
    // reports EIO then), for at most the run limit.
    int fds[2] = {out[0], master};
    // into[i] collects what is read from fds[i].
    std::string* into[2] = {&run.out, &run.terminal};
    const std::int64_t deadline = testproc::NowMs() + testproc::kRunLimitMs;
    while (started && (fds[0] >= 0 || fds[1] >= 0) && testproc::NowMs() < deadline) {
        pollfd waits[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        // The timeout is the time left before the deadline. A timeout or a poll error ends
        // reading, and any descriptor still open is closed below.
        if (::poll(waits, 2, static_cast<int>(deadline - testproc::NowMs())) <= 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are also read, so the read returns 0 or -1 and the descriptor is
            // closed and marked -1.
            if (fds[i] < 0 || !(waits[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(fds[i], chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    for (int fd : fds) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (started) {
        // Past the deadline the program is killed, so that waitpid cannot block forever.
        if (testproc::NowMs() >= deadline) {
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// The counts the bar showed, in order ("12/118" -> 12), and its total.
struct BarCounts {
    std::vector<int> done;
    int total = 0;
    bool allFull = true; // every drawn bar was as wide as the first
};

// Finds every frame of the form \r label [30 marks] done/total. Narrower bars do not match and are
// not counted. The number of # must be done * 30 / total, rounded down: 12/118 gives 360 / 118 =
// 3.
BarCounts DrawnBars(const std::string& terminal, const std::string& label) {
    static const std::regex bar("\\r(\\S+) \\[([#-]{30})\\] +(\\d+)/(\\d+)");
    BarCounts counts;
    for (std::sregex_iterator it(terminal.begin(), terminal.end(), bar), end; it != end; ++it) {
        EXPECT_EQ((*it)[1], label);
        const int done = std::stoi((*it)[3]);
        // The total kept is the one from the last frame drawn.
        counts.total = std::stoi((*it)[4]);
        const std::string drawn = (*it)[2];
        EXPECT_EQ(static_cast<int>(std::count(drawn.begin(), drawn.end(), '#')),
                  done * 30 / counts.total)
            << drawn;
        counts.done.push_back(done);
    }
    return counts;
}

// The log lines a command adds give the number of messages it sent. The bar must count every step
// from 0 up to that number, in order, with that number as its total.
TEST(VrqctlProgress, LongCommandsDrawABarOnATerminalAndEraseIt) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    LogFollower messages(log);
    // save writes this file and load reads it back, so load must come after save in the list.
    const std::string saved = dir / "saved.h57";
    struct Case {
        std::string label;
        std::vector<std::string> command;
    };
    const std::vector<Case> cases = {
        {"read-all", {"read-all"}},
        {"write-all", {"--no-verify", "write-all"}},
        {"save", {"save", saved}},
        {"load", {"--no-verify", "load", saved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> arguments = {"--port", camsim.Link(), "--model", "0"};
        arguments.insert(arguments.end(), c.command.begin(), c.command.end());
        const TerminalRun run = RunOnTerminal(arguments);
        ASSERT_EQ(run.status, 0) << run.terminal;
        // Takes only this command's messages, because earlier commands' lines were already
        // consumed.
        const int sent = static_cast<int>(messages.NewLines().size());
        ASSERT_GT(sent, 0);

        const BarCounts bars = DrawnBars(run.terminal, c.label);
        std::vector<int> everyStep;
        for (int done = 0; done <= sent; ++done) {
            everyStep.push_back(done);
        }
        EXPECT_EQ(bars.total, sent) << "one step a message";
        EXPECT_EQ(bars.done, everyStep);
        // Erased at the end: the cursor back at the start of a blank line.
        const std::size_t lastBar = run.terminal.rfind('\r', run.terminal.size() - 2);
        ASSERT_NE(lastBar, std::string::npos);
        const std::string erase = run.terminal.substr(lastBar);
        // Searching from 1 skips the leading \r. The first non-space must be the closing \r at the
        // last index, so everything between is blank.
        EXPECT_EQ(erase.find_first_not_of(' ', 1), erase.size() - 1) << "ends blank, then \\r";
        EXPECT_EQ(erase.back(), '\r');
        if (c.label == "read-all") {
            // read-all prints one line per message on standard output.
            EXPECT_EQ(static_cast<int>(Lines(run.out).size()), sent);
        }
    }
}

// Every frame fits the terminal, so that none wraps onto a line of its own:
// the bar narrows, and where even a narrow bar does not fit the count alone
// is drawn.
TEST(VrqctlProgress, TheBarFitsANarrowTerminal) {
    TempDir dir;
    Camsim camsim(dir, {});
    ASSERT_TRUE(camsim.Serving());
    // The frame must be shorter than the width. At 40 columns: 10 + 22 + 7 = 39. At 30: 10 + 12 +
    // 7 = 29. At 20, "read-all 49/49" is 14. At 12, "read-all 49" is 11.
    struct Case {
        unsigned short columns;
        std::string lastFrame;
    };
    // Model 0's read-all takes 49 messages; the last column stays free.
    const std::vector<Case> cases = {
        {80, "read-all [" + std::string(30, '#') + "] 49/49"},
        {40, "read-all [" + std::string(22, '#') + "] 49/49"},
        {30, "read-all [" + std::string(12, '#') + "] 49/49"},
        {20, "read-all 49/49"},
        {12, "read-all 49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        const TerminalRun run =
            RunOnTerminal({"--port", camsim.Link(), "--model", "0", "read-all"}, c.columns);
        ASSERT_EQ(run.status, 0) << run.terminal;
        std::vector<std::string> frames;
        // Splits the terminal text at each \r. A frame is the text after one \r, up to the next \r
        // or the end.
        for (std::size_t at = run.terminal.find('\r'); at != std::string::npos;) {
            const std::size_t next = run.terminal.find('\r', at + 1);
            frames.push_back(run.terminal.substr(
                at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
            at = next;
        }
        // More than 40 frames are needed, close to one frame for each of the 49 messages.
        ASSERT_GT(frames.size(), 40u);
        for (const std::string& frame : frames) {
            EXPECT_LT(frame.size(), c.columns) << frame;
            EXPECT_EQ(frame.find('\n'), std::string::npos) << frame;
        }
        EXPECT_NE(std::find(frames.begin(), frames.end(), c.lastFrame), frames.end())
            << run.terminal;
    }
}

// With --trace, the trace lines go to the terminal and no " [" bar is drawn. Without a terminal,
// standard error stays empty.
TEST(VrqctlProgress, NoBarWithTheTraceOrWithoutATerminal) {
    TempDir dir;
    Camsim camsim(dir, {});
    ASSERT_TRUE(camsim.Serving());
    const TerminalRun traced = RunOnTerminal({"--port", camsim.Link(), "--trace", "read-all"});
    ASSERT_EQ(traced.status, 0) << traced.terminal;
    EXPECT_NE(traced.terminal.find("| ENQ"), std::string::npos);
    EXPECT_EQ(traced.terminal.find(" ["), std::string::npos);
    const clitest::Outcome piped = RunVrqctl({"--port", camsim.Link(), "read-all"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
}

} // namespace
