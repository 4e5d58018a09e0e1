// Measures `vrqctl batch` with 100 `get`s against `vrq-camsim --pace`, which
// paces every byte as a real serial line at the chosen baud rate would.
// Prints, per baud rate: the wall time, the wire-time lower bound (every byte
// of every exchange at 10 bits per byte) and their ratio.
//
//   batch_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]   (default: 9600 38400)
//
// Target: ratio at most 1.05 (the median with --runs N). The exit status is 1
// when the target is missed, 2 when a run itself failed.
#include "bench_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Child;
using bench::Spawn;

constexpr int kGets = 100;

// Bytes on the wire for one read: ENQ, ACK, the 18-byte frame of a
// 14-character register message, ACK, the 10-byte reply and the PC's ACK.
constexpr int kReadExchangeBytes = 1 + 1 + 18 + 1 + 10 + 1;

struct Result {
    bool ok = false;
    double wall = 0, wire = 0;
    int exchanges = 0;
};

// Starts `argv` with standard input from `inputPath`.
Child SpawnWithInput(const std::vector<std::string>& argv, const std::string& inputPath) {
    const int input = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int kept = dup(STDIN_FILENO);
    if (input < 0 || kept < 0 || dup2(input, STDIN_FILENO) < 0) {
        return {};
    }
    Child child = Spawn(argv, false);
    dup2(kept, STDIN_FILENO);
    close(kept);
    close(input);
    return child;
}

Result Measure(const std::string& vrqctl, const std::string& camsim, int baud) {
    Result result;
    const std::string folder = "/tmp/vrq-batch-bench-" + std::to_string(getpid());
    const std::string linkPath = folder + "-tty";
    const std::string logPath = folder + ".log";
    const std::string inputPath = folder + ".in";
    std::remove(logPath.c_str());
    {
        std::ofstream input(inputPath);
        for (int n = 0; n < kGets; ++n) {
            input << (n % 2 ? "get gain\n" : "{\"cmd\":\"get\",\"args\":[\"GAIN\"]}\n");
        }
    }
    Child sim = Spawn(
        {camsim, "--link", linkPath, "--baud", std::to_string(baud), "--pace", "--log", logPath},
        true);
    if (sim.pid < 0 || !sim.output) {
        return result;
    }
    char line[512] = {};
    if (std::fgets(line, sizeof line, sim.output) != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        Child ctl = SpawnWithInput(
            {vrqctl, "--port", linkPath, "--baud", std::to_string(baud), "--model", "0", "batch"},
            inputPath);
        int status = 0;
        if (ctl.pid > 0 && waitpid(ctl.pid, &status, 0) == ctl.pid) {
            result.wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
    fclose(sim.output);

    std::ifstream log(logPath);
    for (std::string message; std::getline(log, message);) {
        ++result.exchanges;
    }
    std::remove(logPath.c_str());
    std::remove(inputPath.c_str());
    result.wire = result.exchanges * kReadExchangeBytes * 10.0 / baud;
    result.ok = result.ok && result.exchanges == kGets;
    return result;
}

constexpr double kMaxRatio = 1.05;

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "batch_bench");
    int runs = 1;
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(app, argc, argv,
                                 "usage: batch_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]", 2,
                                 runs, words)) {
        return 2;
    }
    const std::string vrqctl = words[0];
    const std::string camsim = words[1];
    std::vector<int> bauds;
    if (!bench::PositiveNumbers("batch_bench", "baud rate", words, 2, {9600, 38400}, bauds)) {
        return 2;
    }
    std::vector<std::vector<double>> ratios(bauds.size());
    std::printf("%7s %9s %9s %9s %7s\n", "baud", "exchanges", "wall s", "wire s", "ratio");
    for (int run = 0; run < runs; ++run) {
        for (std::size_t b = 0; b < bauds.size(); ++b) {
            const Result r = Measure(vrqctl, camsim, bauds[b]);
            if (!r.ok) {
                std::fprintf(stderr, "the batch at %d baud failed\n", bauds[b]);
                return 2;
            }
            ratios[b].push_back(r.wall / r.wire);
            std::printf("%7d %9d %9.3f %9.3f %7.3f\n", bauds[b], r.exchanges, r.wall, r.wire,
                        ratios[b].back());
        }
    }
    bool targetMet = true;
    for (std::size_t b = 0; b < bauds.size(); ++b) {
        const double median = bench::Median(ratios[b]);
        if (runs > 1) {
            std::printf("%7d median ratio %.3f\n", bauds[b], median);
        }
        targetMet = targetMet && median <= kMaxRatio;
    }
    std::printf("target (ratio <= %.2f%s): %s\n", kMaxRatio, runs > 1 ? ", medians" : "",
                targetMet ? "met" : "MISSED");
    return targetMet ? 0 : 1;
}
