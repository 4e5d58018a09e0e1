#pragma once

// One vrqctl command against `vrq-camsim --pace`, which paces every byte as
// a real serial line at the chosen baud rate would, with the wire time of
// the exchanges the camera accepted (every byte at 10 bits per byte).

#include "bench_process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace bench {

// Bytes on the wire for one exchange: ENQ, ACK, the 18-byte frame of a
// 14-character register message, ACK; a read adds the 10-byte reply and the
// PC's ACK.
inline constexpr int kWriteExchangeBytes = 1 + 1 + 18 + 1;
inline constexpr int kReadExchangeBytes = kWriteExchangeBytes + 10 + 1;

struct PacedResult {
    bool ok = false;
    double wall = 0, wire = 0, cpu = 0;
    int exchanges = 0;
};

// Runs `vrqctl --com 1 --baud BAUD --model 0 COMMAND...` against a fresh
// paced simulator.
inline PacedResult RunPaced(const std::string& vrqctl, const std::string& camsim, int baud,
                            const std::vector<std::string>& command) {
    PacedResult result;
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
        std::vector<std::string> argv = {vrqctl,    "--com", "1", "--baud", std::to_string(baud),
                                         "--model", "0"};
        argv.insert(argv.end(), command.begin(), command.end());
        const auto start = std::chrono::steady_clock::now();
        Child ctl = Spawn(argv, false);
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

} // namespace bench
