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
#include "paced_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Result = bench::PacedResult;

Result Measure(const std::string& vrqctl, const std::string& camsim, int baud) {
    return bench::RunPaced(vrqctl, camsim, baud, {"read-all"});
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
    if (!bench::PositiveNumbers("read_all_bench", "baud rate", words, 2, {9600, 38400}, bauds)) {
        return 2;
    }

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
