#pragma once

// A real ser2net serving one device on two ports of 127.0.0.1: one carries
// the bytes as they are, the other speaks Telnet with COM Port Control
// (RFC 2217). It runs from a configuration file of its own in a scratch
// folder, on ports that were free when it started, and is killed with the
// object.
#include "test_process.h"

#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class DeviceServer {
public:
    // The ser2net program, or the empty text when it is not installed.
    static std::string Program() {
        for (const char* candidate : {"/usr/sbin/ser2net", "/usr/bin/ser2net"}) {
            if (::access(candidate, X_OK) == 0) {
                return candidate;
            }
        }
        return {};
    }

    // Two ports of 127.0.0.1 that nothing listens on now.
    static std::pair<int, int> FreePorts() {
        const int first = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int second = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::pair<int, int> ports{BoundPort(first), BoundPort(second)};
        ::close(first);
        ::close(second);
        return ports;
    }

    explicit DeviceServer(const std::string& devicePath) {
        std::tie(m_rawPort, m_telnetPort) = FreePorts();
        const std::string config = m_dir / "ser2net.yaml";
        std::ofstream(config) << "%YAML 1.1\n---\n"
                              << Connection("raw", "tcp", m_rawPort, devicePath)
                              << Connection("telnet", "telnet(rfc2217),tcp", m_telnetPort,
                                            devicePath);
        m_process = std::make_unique<testproc::Child>(
            Program(), std::vector<std::string>{"-n", "-d", "-c", config});
        m_ready = m_process->Started() && WaitUntilListening(5000);
    }

    bool Ready() const { return m_ready; }
    std::string RawUrl() const { return "socket://127.0.0.1:" + std::to_string(m_rawPort); }
    std::string TelnetUrl() const { return "rfc2217://127.0.0.1:" + std::to_string(m_telnetPort); }

    // Ends the server at once, connections and all, as a crash would.
    void Kill() {
        m_process->Signal(SIGKILL);
        m_process->Finish(5000);
    }

private:
    static int BoundPort(int fd) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return 0;
        }
        return ntohs(address.sin_port);
    }

    static std::string Connection(const std::string& name, const std::string& accepter, int port,
                                  const std::string& devicePath) {
        std::ostringstream text;
        text << "connection: &" << name << "\n"
             << "    accepter: " << accepter << ",127.0.0.1," << port << "\n"
             << "    options:\n"
             << "      kickolduser: true\n"
             << "    connector: serialdev," << devicePath << ",9600n81,local\n";
        return text.str();
    }

    // Looks for both ports among the listening sockets instead of connecting,
    // which would open the device.
    bool WaitUntilListening(int limitMs) const {
        const std::int64_t deadline = testproc::NowMs() + limitMs;
        while (testproc::NowMs() < deadline) {
            std::ifstream table("/proc/net/tcp");
            std::stringstream all;
            all << table.rdbuf();
            if (all.str().find(Listening(m_rawPort)) != std::string::npos &&
                all.str().find(Listening(m_telnetPort)) != std::string::npos) {
                return true;
            }
            ::usleep(20000);
        }
        return false;
    }

    // 127.0.0.1:PORT in the kernel's table, state LISTEN.
    static std::string Listening(int port) {
        char text[48];
        std::snprintf(text, sizeof text, "0100007F:%04X 00000000:0000 0A", port);
        return text;
    }

    testproc::TempDir m_dir;
    int m_rawPort = 0;
    int m_telnetPort = 0;
    std::unique_ptr<testproc::Child> m_process;
    bool m_ready = false;
};
