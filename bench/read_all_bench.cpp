// Measures `vrqctl read-all` against `vrq-camsim --pace`, which paces every byte
// as a real serial line at the chosen baud rate would. Prints, per baud rate:
// the wall time, the wire-time lower bound (every byte of every exchange at
// 10 bits per byte), their ratio, and the CPU time vrqctl used.
//
//   read_all_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]   (default: 9600 38400)
//
// Targets: ratio at most 1.05, CPU time at most 2 % of the wall time. The
// machine's load moves both from run to run: with --runs N every baud rate is
// measured N times, the runs interleaved, and the targets are judged on the
// medians, printed with the lowest and highest value. The exit status is 1
// when a target is missed, 2 when a run itself failed.
#include "bench_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Child;
using bench::Seconds;
using bench::Spawn;

// Bytes on the wire for one exchange: ENQ, ACK, the 18-byte frame of a
// 14-character register message, ACK; a read adds the 10-byte reply and the
// PC's ACK.
constexpr int kWriteExchangeBytes = 1 + 1 + 18 + 1;
constexpr int kReadExchangeBytes = kWriteExchangeBytes + 10 + 1;

struct Result {
    bool ok = false;
    double wall = 0, wire = 0, cpu = 0;
    int exchanges = 0;
};

Result Measure(const std::string& vrqctl, const std::string& camsim, int baud) {
    Result result;
    const std::string folder = "/tmp/vrq-bench-" + std::to_string(getpid());
    const std::string linkPath = folder + "-tty";
    const std::string logPath = folder + ".log";
    std::remove(logPath.c_str());
    Child sim = Spawn(
        {camsim, "--link", linkPath, "--baud", std::to_string(baud), "--pace", "--log", logPath},
        true);
    if (sim.pid < 0 || !sim.output)
        return result;
    char line[512] = {};
    const bool ready = std::fgets(line, sizeof line, sim.output) != nullptr;
    if (ready) {
        setenv("VRQ_COM1", linkPath.c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        Child ctl = Spawn(
            {vrqctl, "--com", "1", "--baud", std::to_string(baud), "--model", "0", "read-all"},
            false);
        int status = 0;
        rusage usage{};
        if (ctl.pid > 0 && wait4(ctl.pid, &status, 0, &usage) == ctl.pid) {
            result.wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
    fclose(sim.output);

    std::ifstream log(logPath);
    int bytes = 0;
    for (std::string message; std::getline(log, message);) {
        ++result.exchanges;
        const bool read =
            message.size() == 14 && (std::stoi(message.substr(4, 2), nullptr, 16) & 0x80);
        bytes += read ? kReadExchangeBytes : kWriteExchangeBytes;
    }
    std::remove(logPath.c_str());
    result.wire = bytes * 10.0 / baud;
    result.ok = result.ok && result.exchanges > 0;
    return result;
}

struct Spread {
    double low = 0, median = 0, high = 0;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), bench::Median(values), values.back()};
}

constexpr double kMaxRatio = 1.05;
constexpr double kMaxCpuShare = 2.0;

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "read_all_bench");
    int runs = 1;
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(app, argc, argv,
                                 "usage: read_all_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]", 2,
                                 runs, words)) {
        return 2;
    }
    const std::string vrqctl = words[0];
    const std::string camsim = words[1];
    std::vector<int> bauds;
    for (std::size_t i = 2; i < words.size(); ++i) {
        bauds.push_back(std::atoi(words[i].c_str()));
        if (bauds.back() <= 0) {
            std::fprintf(stderr, "read_all_bench: bad baud rate '%s'\n", words[i].c_str());
            return 2;
        }
    }
    if (bauds.empty())
        bauds = {9600, 38400};

    std::vector<std::vector<double>> ratios(bauds.size()), cpuShares(bauds.size());
    std::printf("%7s %9s %9s %9s %7s %9s %7s\n", "baud", "exchanges", "wall s", "wire s", "ratio",
                "cpu s", "cpu %");
    for (int run = 0; run < runs; ++run) {
        for (std::size_t b = 0; b < bauds.size(); ++b) {
            const Result r = Measure(vrqctl, camsim, bauds[b]);
            if (!r.ok) {
                std::fprintf(stderr, "read-all at %d baud failed\n", bauds[b]);
                return 2;
            }
            ratios[b].push_back(r.wall / r.wire);
            cpuShares[b].push_back(100.0 * r.cpu / r.wall);
            std::printf("%7d %9d %9.3f %9.3f %7.3f %9.3f %6.2f%%\n", bauds[b], r.exchanges, r.wall,
                        r.wire, ratios[b].back(), r.cpu, cpuShares[b].back());
        }
    }
    bool targetsMet = true;
    if (runs > 1) {
        std::printf("%7s %23s %23s\n", "baud", "ratio low/median/high", "cpu % low/median/high");
    }
    for (std::size_t b = 0; b < bauds.size(); ++b) {
        const Spread ratio = SpreadOf(ratios[b]);
        const Spread cpu = SpreadOf(cpuShares[b]);
        if (runs > 1) {
            std::printf("%7d %7.3f %7.3f %7.3f %7.2f %7.2f %7.2f\n", bauds[b], ratio.low,
                        ratio.median, ratio.high, cpu.low, cpu.median, cpu.high);
        }
        targetsMet = targetsMet && ratio.median <= kMaxRatio && cpu.median <= kMaxCpuShare;
    }
    std::printf("targets (ratio <= %.2f, cpu <= %.0f %%%s): %s\n", kMaxRatio, kMaxCpuShare,
                runs > 1 ? ", medians" : "", targetsMet ? "met" : "MISSED");
    return targetsMet ? 0 : 1;
}
