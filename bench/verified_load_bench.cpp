// Measures a verified `vrqctl load` (the full write, then the read-back of
// every parameter it wrote) beside an unverified one (--no-verify), against
// `vrq-camsim --pace`. Prints, per baud rate and kind: the wall time, the
// wire-time lower bound of the exchanges the camera accepted (writes plus
// reads, 10 bits per byte), and their ratio.
//
//   verified_load_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]   (default: 9600 38400)
//
// Target: the verified load's median ratio at most 1.05. The exit status is 1
// when it is missed, 2 when a run itself failed. The audit log is left alone
// (VRQ_AUDIT=off).
#include "bench_process.h"
#include "camera_model.h"
#include "paced_run.h"
#include "param_values.h"
#include "settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kMaxRatio = 1.05;

// Model 0's defaults as a settings file.
std::string WriteDefaultsFile() {
    CParamValues values;
    values.BuildTable(0);
    values.ResetAllValues();
    std::vector<std::int32_t> stored;
    for (int index = 0; index < kParamCount; ++index) {
        stored.push_back(values.GetValue(index, true));
    }
    const std::vector<std::uint8_t> bytes = SettingsFile::Encode(stored);
    const std::string path = "/tmp/vrq-bench-" + std::to_string(getpid()) + ".H57";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "verified_load_bench");
    int runs = 1;
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(
            app, argc, argv, "usage: verified_load_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD...]", 2,
            runs, words)) {
        return 2;
    }
    const std::string vrqctl = words[0];
    const std::string camsim = words[1];
    std::vector<int> bauds;
    if (!bench::PositiveNumbers("verified_load_bench", "baud rate", words, 2, {9600, 38400},
                                bauds)) {
        return 2;
    }
    setenv("VRQ_AUDIT", "off", 1);
    const std::string file = WriteDefaultsFile();

    struct Kind {
        const char* label;
        std::vector<std::string> command;
    };
    const Kind kinds[] = {{"unverified", {"--no-verify", "load", file}},
                          {"verified", {"load", file}}};
    std::vector<std::vector<double>> ratios(bauds.size() * 2);
    std::printf("%7s %11s %9s %9s %9s %7s\n", "baud", "load", "exchanges", "wall s", "wire s",
                "ratio");
    for (int run = 0; run < runs; ++run) {
        for (std::size_t b = 0; b < bauds.size(); ++b) {
            for (std::size_t k = 0; k < 2; ++k) {
                const bench::PacedResult r =
                    bench::RunPaced(vrqctl, camsim, bauds[b], kinds[k].command);
                if (!r.ok) {
                    std::fprintf(stderr, "%s load at %d baud failed\n", kinds[k].label, bauds[b]);
                    std::remove(file.c_str());
                    return 2;
                }
                ratios[2 * b + k].push_back(r.wall / r.wire);
                std::printf("%7d %11s %9d %9.3f %9.3f %7.3f\n", bauds[b], kinds[k].label,
                            r.exchanges, r.wall, r.wire, ratios[2 * b + k].back());
            }
        }
    }
    std::remove(file.c_str());
    bool targetMet = true;
    for (std::size_t b = 0; b < bauds.size(); ++b) {
        const double unverified = bench::Median(ratios[2 * b]);
        const double verified = bench::Median(ratios[2 * b + 1]);
        std::printf("%7d median ratio: unverified %.3f, verified %.3f\n", bauds[b], unverified,
                    verified);
        targetMet = targetMet && verified <= kMaxRatio;
    }
    std::printf("target (verified ratio <= %.2f%s): %s\n", kMaxRatio, runs > 1 ? ", medians" : "",
                targetMet ? "met" : "MISSED");
    return targetMet ? 0 : 1;
}
