#pragma once

// Programs started as separate processes, the way a user or a script runs
// them, and the scratch folders they work in. Every wait is bounded: a hung
// program fails its test instead of hanging the suite.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testproc {

// Longer than the protocol's own time-outs (a silent camera costs a program
// about four seconds), far shorter than ctest's.
inline constexpr int kRunLimitMs = 30000;

inline std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Outcome {
    int status = -1; // the exit status; 128 + N after signal N; -1 when it never ended
    std::string out;
    std::string err;
};

class Child {
public:
    // Starts `program` with `arguments`, the test's environment plus
    // `extraEnvironment` ("NAME=value" entries), standard input from
    // /dev/null and both outputs into pipes.
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& extraEnvironment = {}) {
        std::vector<std::string> argvText = {program};
        argvText.insert(argvText.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : argvText) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envText = extraEnvironment;
        for (char** entry = environ; *entry; ++entry) {
            envText.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& text : envText) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) !=
            0) {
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
    ~Child() {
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
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0 && m_pidfd >= 0; }
    void Signal(int number) const { ::kill(m_pid, number); }

    // One line of standard output without its end; the empty text when none
    // came in time.
    std::string ReadLine(int limitMs = 5000) {
        const std::int64_t deadline = NowMs() + limitMs;
        std::string line;
        for (;;) {
            const std::int64_t left = deadline - NowMs();
            pollfd wait{m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) != 1) {
                return {};
            }
            char c = 0;
            if (::read(m_out, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return line;
            }
            line.push_back(c);
        }
    }

    // Collects both outputs until the program ends, for at most `limitMs`;
    // a program still running then is killed and reported with status -1.
    Outcome Finish(int limitMs = kRunLimitMs) {
        Outcome outcome;
        const std::int64_t deadline = NowMs() + limitMs;
        bool ended = false;
        while (!ended || m_out >= 0 || m_err >= 0) {
            const std::int64_t left = deadline - NowMs();
            if (left <= 0) {
                return outcome;
            }
            pollfd waits[3] = {
                {m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {ended ? -1 : m_pidfd, POLLIN, 0}};
            if (::poll(waits, 3, static_cast<int>(left)) < 0) {
                return outcome;
            }
            Drain(waits[0], m_out, outcome.out);
            Drain(waits[1], m_err, outcome.err);
            if (waits[2].revents & POLLIN) {
                ended = true;
            }
        }
        int status = 0;
        if (::waitpid(m_pid, &status, 0) == m_pid) {
            m_reaped = true;
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return outcome;
    }

private:
    static void Drain(const pollfd& wait, int& fd, std::string& into) {
        if (fd < 0 || !(wait.revents & (POLLIN | POLLHUP | POLLERR))) {
            return;
        }
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
        } else {
            ::close(fd);
            fd = -1;
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_pidfd = -1;
    bool m_reaped = false;
};

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrq-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }
    // The path of `name` inside it.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

} // namespace testproc
