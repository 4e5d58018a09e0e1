// Measures `vrqctl line check`, `line apply` and `line diff` on a line of N
// positions, each camera a `vrq-camsim --pace` at 38400 baud; for N >= 4,
// half of them are reached through ser2net with RFC 2217 on 127.0.0.1. Every
// position's recipe is the same settings file. Prints, per N and command: the
// wall time, wall(N)/wall(1), vrqctl's CPU time per position and its peak
// memory, and the CPU time the simulators and ser2net spent per position
// (on two cores it competes with vrqctl's).
//
//   line_bench [--runs R] VRQCTL VRQ-CAMSIM SER2NET [N...]   (default N: 1 16 64)
//
// Target: wall(16)/wall(1) at most 1.15 for every command; larger N are
// measured and reported only. With --runs R every N is measured R times, the
// runs interleaved, and the target is judged on the medians. The exit status
// is 1 when the target is missed, 2 when a run itself failed.
#include "simulated_line.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::kBaud;
using bench::Median;
using bench::Result;
using bench::Run;
using bench::SimulatedLine;

constexpr const char* kCommands[] = {"check", "apply", "diff"};
constexpr std::size_t kCommandCount = std::size(kCommands);
constexpr int kJudgedCount = 16;
constexpr double kMaxWallRatio = 1.15;

// A line file naming every device of `line` as a model-0 position, each with
// `settings` as its recipe of product A.
std::string WriteLineFile(const SimulatedLine& line, const std::string& settings,
                          const std::string& path) {
    std::ofstream file(path);
    file << "name = \"bench\"\nbaud = " << kBaud << "\n";
    const auto& devices = line.Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        file << "[[position]]\nname = \"p" << i << "\"\ndevice = \"" << devices[i]
             << "\"\nmodel = 0\n";
    }
    file << "[product.A]\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        file << "p" << i << " = \"" << settings << "\"\n";
    }
    return path;
}

// The three commands on a fresh line of `count` cameras, in order.
bool Measure(const std::string& vrqctl, const std::string& camsim, const std::string& ser2net,
             int count, const std::string& settings, Result (&results)[kCommandCount]) {
    const std::string base = "/tmp/vrq-line-bench-" + std::to_string(getpid());
    SimulatedLine line(camsim, ser2net, count, false, base);
    if (!line.Ready())
        return false;
    const std::string lineFile = WriteLineFile(line, settings, base + ".toml");
    bool ok = true;
    for (std::size_t c = 0; c < kCommandCount && ok; ++c) {
        std::vector<std::string> arguments = {vrqctl, "line", kCommands[c], lineFile};
        if (c > 0)
            arguments.push_back("A");
        const double helperBefore = line.HelperCpuSeconds();
        results[c] = Run(arguments);
        results[c].helperCpu = line.HelperCpuSeconds() - helperBefore;
        ok = results[c].ok;
        if (!ok)
            std::fprintf(stderr, "line %s on %d positions failed\n", kCommands[c], count);
    }
    std::remove(lineFile.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "line_bench");
    int runs = 1;
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(app, argc, argv,
                                 "usage: line_bench [--runs R] VRQCTL VRQ-CAMSIM SER2NET [N...]", 3,
                                 runs, words)) {
        return 2;
    }
    const std::string& vrqctl = words[0];
    const std::string& camsim = words[1];
    const std::string& ser2net = words[2];
    std::vector<int> counts;
    if (!bench::PositiveNumbers("line_bench", "position count", words, 3, {1, kJudgedCount, 64},
                                counts)) {
        return 2;
    }
    if (counts.front() != 1)
        counts.insert(counts.begin(), 1);

    // The recipe: what a simulated camera holds, saved by vrqctl itself.
    const std::string settings = "/tmp/vrq-line-bench-" + std::to_string(getpid()) + ".h57";
    if (!bench::SaveSimulatedSettings(vrqctl, camsim, ser2net, settings,
                                      "/tmp/vrq-line-bench-source-" + std::to_string(getpid()))) {
        std::fprintf(stderr, "line_bench: cannot save the recipe\n");
        return 2;
    }

    // [count][command] -> one value per run
    std::vector<std::vector<std::vector<double>>> walls(
        counts.size(), std::vector<std::vector<double>>(kCommandCount)),
        cpus = walls, peaks = walls, helperCpus = walls;
    std::printf("%9s %7s %9s %10s %12s %10s %13s\n", "positions", "command", "wall s", "wall/wall1",
                "cpu ms/pos", "peak KiB", "sims ms/pos");
    for (int run = 0; run < runs; ++run) {
        for (std::size_t n = 0; n < counts.size(); ++n) {
            Result results[kCommandCount];
            if (!Measure(vrqctl, camsim, ser2net, counts[n], settings, results)) {
                std::remove(settings.c_str());
                return 2;
            }
            for (std::size_t c = 0; c < kCommandCount; ++c) {
                const Result& r = results[c];
                walls[n][c].push_back(r.wall);
                cpus[n][c].push_back(r.cpu);
                peaks[n][c].push_back(static_cast<double>(r.peakKiB));
                helperCpus[n][c].push_back(r.helperCpu);
                std::printf("%9d %7s %9.3f %10.3f %12.2f %10ld %13.2f\n", counts[n], kCommands[c],
                            r.wall, r.wall / walls[0][c].back(), 1000.0 * r.cpu / counts[n],
                            r.peakKiB, 1000.0 * r.helperCpu / counts[n]);
            }
        }
    }
    std::remove(settings.c_str());

    std::printf("medians:\n%9s %7s %9s %10s %12s %10s %13s\n", "positions", "command", "wall s",
                "wall/wall1", "cpu ms/pos", "peak KiB", "sims ms/pos");
    bool targetMet = true;
    for (std::size_t n = 0; n < counts.size(); ++n) {
        for (std::size_t c = 0; c < kCommandCount; ++c) {
            const double wall = Median(walls[n][c]);
            const double ratio = wall / Median(walls[0][c]);
            std::printf("%9d %7s %9.3f %10.3f %12.2f %10.0f %13.2f\n", counts[n], kCommands[c],
                        wall, ratio, 1000.0 * Median(cpus[n][c]) / counts[n], Median(peaks[n][c]),
                        1000.0 * Median(helperCpus[n][c]) / counts[n]);
            if (counts[n] == kJudgedCount)
                targetMet = targetMet && ratio <= kMaxWallRatio;
        }
    }
    std::printf("target (wall(%d)/wall(1) <= %.2f for check, apply and diff): %s\n", kJudgedCount,
                kMaxWallRatio, targetMet ? "met" : "MISSED");
    return targetMet ? 0 : 1;
}
