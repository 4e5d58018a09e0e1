#pragma once

// What the benchmarks share: starting the programs they measure and taking
// the median of repeated runs.

#include "command_line_policy.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

struct Child {
    pid_t pid = -1;
    FILE* output = nullptr; // its standard output, when captured
};

// Starts `argv` with standard output captured in `Child::output` or sent to
// /dev/null, and standard error kept or sent to /dev/null. pid -1 when it
// could not be started.
inline Child Spawn(const std::vector<std::string>& argv, bool captureOutput,
                   bool silenceErrors = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe(pipeFds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (silenceErrors) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    Child child;
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        close(pipeFds[1]);
        child.output = fdopen(pipeFds[0], "r");
    }
    return child;
}

// Reads a benchmark's command line into `runs` (--runs N, N at least 1; the
// value `runs` holds without it), the switches the caller added to `app`
// (made with command_line::FollowPolicy) and `words`, of which there must be
// at least `minimumWords`. On a wrong line prints what is wrong and `usage` on
// standard error and returns false.
inline bool ParseCommandLine(CLI::App& app, int argc, char** argv, const char* usage,
                             std::size_t minimumWords, int& runs, std::vector<std::string>& words) {
    std::string problem;
    command_line::AddValue<int>(
        app, "--runs", runs, problem, [](const std::string& value, int& runs) -> std::string {
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, runs);
            if (error != std::errc{} || stop != end || runs < 1) {
                return "--runs must be a whole number from 1 on, not '" + value + "'";
            }
            return {};
        });
    std::string wrong = command_line::Parse(app, argc, argv, false, words);
    if (wrong.empty()) {
        wrong = problem;
    }
    if (wrong.empty() && words.size() < minimumWords) {
        wrong = "an argument is missing";
    }
    if (wrong.empty()) {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n%s\n", app.get_name().c_str(), wrong.c_str(), usage);
    return false;
}

// The whole numbers above 0 among `words` from `first` on (baud rates, camera
// counts), or `defaults` when there are none. On a word that is no such
// number prints "PROGRAM: bad WHAT 'WORD'" and returns false.
inline bool PositiveNumbers(const char* program, const char* what,
                            const std::vector<std::string>& words, std::size_t first,
                            std::vector<int> defaults, std::vector<int>& numbers) {
    numbers.clear();
    for (std::size_t i = first; i < words.size(); ++i) {
        int number = 0;
        const char* end = words[i].data() + words[i].size();
        const auto [stop, error] = std::from_chars(words[i].data(), end, number);
        if (error != std::errc{} || stop != end || number <= 0) {
            std::fprintf(stderr, "%s: bad %s '%s'\n", program, what, words[i].c_str());
            return false;
        }
        numbers.push_back(number);
    }
    if (numbers.empty()) {
        numbers = std::move(defaults);
    }
    return true;
}

inline double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
