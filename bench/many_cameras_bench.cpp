// Measures `vrqctl load` of one settings file onto N cameras at once (or, with
// --command diff, `vrqctl diff` of it against them), each a
// `vrq-camsim --pace` at 38400 baud; for N >= 4, half of them are reached
// through ser2net with RFC 2217 on 127.0.0.1. Prints, per N: the wall time,
// wall(N)/wall(1), vrqctl's CPU time per camera and its peak memory, the
// memory each camera added, and the CPU time the simulators and ser2net
// spent per camera during the run: on two cores it competes with vrqctl's.
//
//   many_cameras_bench [--runs R] [--local] [--command load|diff]
//                      VRQCTL VRQ-CAMSIM SER2NET [N...]        (default N: 1 4 16)
//
// --local puts every camera on its own pseudo-terminal, for comparison: what
// the device server's extra hop costs shows as the difference.
// Targets: wall(16)/wall(1) at most 1.15, and under 1 MiB of memory per added
// camera. With --runs R every N is measured R times, the runs interleaved,
// and the targets are judged on the medians. The exit status is 1 when a
// target is missed, 2 when a run itself failed.
#include "simulated_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::kBaud;
using bench::Median;
using bench::Result;
using bench::Run;
using bench::SimulatedLine;

Result Measure(const std::string& vrqctl, const std::string& camsim, const std::string& ser2net,
               int count, bool local, const std::string& verb, const std::string& settings) {
    const std::string base = "/tmp/vrq-many-bench-" + std::to_string(getpid());
    SimulatedLine line(camsim, ser2net, count, local, base);
    if (!line.Ready())
        return {};
    std::vector<std::string> arguments = {vrqctl, "--baud", std::to_string(kBaud)};
    for (const std::string& device : line.Devices()) {
        arguments.push_back("--port");
        arguments.push_back(device);
    }
    arguments.push_back(verb);
    arguments.push_back(settings);
    const double helperBefore = line.HelperCpuSeconds();
    Result result = Run(arguments);
    result.helperCpu = line.HelperCpuSeconds() - helperBefore;
    return result;
}

constexpr double kMaxWallRatio = 1.15;
constexpr double kMaxKiBPerCamera = 1024;

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "many_cameras_bench");
    int runs = 1;
    bool local = false;
    app.add_flag("--local", local);
    std::string verb = "load";
    app.add_option("--command", verb)->check(CLI::IsMember({"load", "diff"}));
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(app, argc, argv,
                                 "usage: many_cameras_bench [--runs R] [--local] [--command "
                                 "load|diff] VRQCTL VRQ-CAMSIM "
                                 "SER2NET [N...]",
                                 3, runs, words)) {
        return 2;
    }
    const std::string vrqctl = words[0];
    const std::string camsim = words[1];
    const std::string ser2net = words[2];
    std::vector<int> counts;
    if (!bench::PositiveNumbers("many_cameras_bench", "camera count", words, 3, {1, 4, 16},
                                counts)) {
        return 2;
    }
    if (counts.front() != 1)
        counts.insert(counts.begin(), 1);

    // The settings file: what a simulated camera holds, saved by vrqctl itself.
    const std::string settings = "/tmp/vrq-many-bench-" + std::to_string(getpid()) + ".h57";
    if (!bench::SaveSimulatedSettings(vrqctl, camsim, ser2net, settings,
                                      "/tmp/vrq-many-bench-source-" + std::to_string(getpid()))) {
        std::fprintf(stderr, "many_cameras_bench: cannot save the settings file\n");
        return 2;
    }

    std::vector<std::vector<double>> walls(counts.size()), cpus(counts.size()),
        peaks(counts.size()), helperCpus(counts.size());
    std::printf("%8s %9s %10s %12s %10s %13s\n", "cameras", "wall s", "wall/wall1", "cpu ms/cam",
                "peak KiB", "sims ms/cam");
    for (int run = 0; run < runs; ++run) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
            const Result r = Measure(vrqctl, camsim, ser2net, counts[c], local, verb, settings);
            if (!r.ok) {
                std::fprintf(stderr, "%s on %d cameras failed\n", verb.c_str(), counts[c]);
                std::remove(settings.c_str());
                return 2;
            }
            walls[c].push_back(r.wall);
            cpus[c].push_back(r.cpu);
            peaks[c].push_back(static_cast<double>(r.peakKiB));
            helperCpus[c].push_back(r.helperCpu);
            std::printf("%8d %9.3f %10.3f %12.2f %10ld %13.2f\n", counts[c], r.wall,
                        r.wall / walls[0].back(), 1000.0 * r.cpu / counts[c], r.peakKiB,
                        1000.0 * r.helperCpu / counts[c]);
        }
    }
    std::remove(settings.c_str());

    std::printf("medians:\n%8s %9s %10s %12s %10s %12s %13s\n", "cameras", "wall s", "wall/wall1",
                "cpu ms/cam", "peak KiB", "KiB/added", "sims ms/cam");
    bool targetsMet = true;
    const double wall1 = Median(walls[0]);
    const double peak1 = Median(peaks[0]);
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const double wall = Median(walls[c]);
        const double peak = Median(peaks[c]);
        const double perAdded = counts[c] > 1 ? (peak - peak1) / (counts[c] - 1) : 0;
        std::printf("%8d %9.3f %10.3f %12.2f %10.0f %12.1f %13.2f\n", counts[c], wall, wall / wall1,
                    1000.0 * Median(cpus[c]) / counts[c], peak, perAdded,
                    1000.0 * Median(helperCpus[c]) / counts[c]);
        targetsMet = targetsMet && wall / wall1 <= kMaxWallRatio && perAdded < kMaxKiBPerCamera;
    }
    std::printf("targets (wall(N)/wall(1) <= %.2f, < %.0f KiB per added camera): %s\n",
                kMaxWallRatio, kMaxKiBPerCamera, targetsMet ? "met" : "MISSED");
    return targetsMet ? 0 : 1;
}
