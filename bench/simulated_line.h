#pragma once

// A line of simulated cameras for the benchmarks that drive many cameras at
// once, and one measured run of a program: its wall time, CPU time and peak
// memory.

#include "bench_process.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

inline constexpr int kBaud = 38400;

// SIGTERM, and SIGKILL when that has not ended it within 2 s: ser2net now
// and then stays in its event loop after the first SIGTERM.
inline void Stop(Child& child) {
    if (child.pid > 0) {
        const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
        kill(child.pid, SIGTERM);
        pollfd exit{exitFd, POLLIN, 0};
        if (exitFd < 0 || poll(&exit, 1, 2000) <= 0)
            kill(child.pid, SIGKILL);
        if (exitFd >= 0)
            close(exitFd);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.output)
        fclose(child.output);
    child = {};
}

// A port of 127.0.0.1 that nothing listens on now.
inline int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

inline bool Listening(const std::vector<int>& ports, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream table("/proc/net/tcp");
        std::stringstream all;
        all << table.rdbuf();
        bool every = true;
        for (int port : ports) {
            char entry[48];
            std::snprintf(entry, sizeof entry, "0100007F:%04X 00000000:0000 0A", port);
            every = every && all.str().find(entry) != std::string::npos;
        }
        if (every)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The CPU time all threads of `pid` have had so far, in seconds.
inline double CpuSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return 0;
    double seconds = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpuNs = 0;
        if (schedstat >> onCpuNs)
            seconds += onCpuNs / 1e9;
    }
    closedir(folder);
    return seconds;
}

// N paced cameras, half of them (for N >= 4) behind one ser2net with RFC 2217.
class SimulatedLine {
public:
    SimulatedLine(const std::string& camsim, const std::string& ser2net, int count, bool local,
                  const std::string& base)
        : m_base(base) {
        std::string config = "%YAML 1.1\n---\n";
        std::vector<int> ports;
        for (int i = 0; i < count; ++i) {
            const std::string link = base + "-cam" + std::to_string(i);
            Child sim = Spawn({camsim, "--link", link, "--baud", std::to_string(kBaud), "--pace"},
                              true, true);
            char line[512] = {};
            if (sim.pid < 0 || !sim.output || !std::fgets(line, sizeof line, sim.output))
                return;
            m_cameras.push_back(sim);
            if (!local && count >= 4 && i % 2 == 1) {
                const int port = FreePort();
                ports.push_back(port);
                config += "connection: &cam" + std::to_string(i) +
                          "\n    accepter: telnet(rfc2217),tcp,127.0.0.1," + std::to_string(port) +
                          "\n    connector: serialdev," + link +
                          ",38400n81,local\n    options:\n      chardelay: false\n";
                m_devices.push_back("rfc2217://127.0.0.1:" + std::to_string(port));
            } else {
                m_devices.push_back(link);
            }
        }
        if (!ports.empty()) {
            const std::string path = base + "-ser2net.yaml";
            std::ofstream(path) << config;
            m_server = Spawn({ser2net, "-n", "-d", "-c", path}, false, true);
            if (m_server.pid < 0 || !Listening(ports, 5000))
                return;
        }
        m_ready = true;
    }
    ~SimulatedLine() {
        Stop(m_server);
        for (Child& camera : m_cameras)
            Stop(camera);
        std::remove((m_base + "-ser2net.yaml").c_str());
    }

    bool Ready() const { return m_ready; }
    const std::vector<std::string>& Devices() const { return m_devices; }
    double HelperCpuSeconds() const {
        double seconds = m_server.pid > 0 ? CpuSeconds(m_server.pid) : 0;
        for (const Child& camera : m_cameras)
            seconds += CpuSeconds(camera.pid);
        return seconds;
    }

private:
    std::string m_base;
    std::vector<Child> m_cameras;
    Child m_server;
    std::vector<std::string> m_devices;
    bool m_ready = false;
};

struct Result {
    bool ok = false;
    double wall = 0, cpu = 0, helperCpu = 0;
    long peakKiB = 0;
};

// The process's peak resident memory so far (VmHWM), 0 once it has ended.
// wait4's maxrss cannot serve: a spawned child starts out with the spawning
// process's memory as its peak.
inline long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

inline Result Run(const std::vector<std::string>& arguments) {
    Result result;
    const auto start = std::chrono::steady_clock::now();
    Child ctl = Spawn(arguments, false, true);
    if (ctl.pid <= 0)
        return result;
    // Sampled every 10 ms until the process ends; the peak is reached when
    // every camera's thread is running, long before the end. The wait between
    // samples ends the moment the process does, so the wall time is not
    // rounded up to the next sample.
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, ctl.pid, 0));
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    while ((ended = wait4(ctl.pid, &status, WNOHANG, &usage)) == 0) {
        result.peakKiB = std::max(result.peakKiB, PeakKiB(ctl.pid));
        pollfd exit{exitFd, POLLIN, 0};
        poll(&exit, exitFd >= 0 ? 1 : 0, 10);
    }
    if (exitFd >= 0)
        close(exitFd);
    if (ended == ctl.pid) {
        result.wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return result;
}

// What a simulated camera holds, saved by vrqctl itself as the settings
// file `path`; the camera's files are named from `base`.
inline bool SaveSimulatedSettings(const std::string& vrqctl, const std::string& camsim,
                                  const std::string& ser2net, const std::string& path,
                                  const std::string& base) {
    SimulatedLine source(camsim, ser2net, 1, true, base);
    return source.Ready() && Run({vrqctl, "--baud", std::to_string(kBaud), "--port",
                                  source.Devices().front(), "save", path})
                                 .ok;
}

} // namespace bench
