#pragma once

// vrqctl and vrq-camsim as separate processes, the way a user or a script
// runs them.
#include "test_process.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

using testproc::Child;
using testproc::NowMs;
using testproc::Outcome;
using testproc::TempDir;

inline Outcome RunVrqctl(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment = {}) {
    Child child(VRQCTL_PATH, arguments, extraEnvironment);
    if (!child.Started()) {
        return {};
    }
    return child.Finish();
}

// A vrq-camsim process serving a pseudo-terminal behind a link in `dir`,
// stopped with SIGTERM at the end.
class Camsim {
public:
    Camsim(const TempDir& dir, std::vector<std::string> arguments)
        : m_link(dir / ("camera" + std::to_string(++Count()))),
          m_child(VRQ_CAMSIM_PATH, WithLink(std::move(arguments), m_link)),
          m_slave(m_child.Started() ? m_child.ReadLine() : "") {}
    ~Camsim() {
        if (m_child.Started()) {
            m_child.Signal(SIGTERM);
            m_child.Finish(5000);
        }
    }

    // False when it did not start or printed no pseudo-terminal.
    bool Serving() const { return !m_slave.empty(); }
    const std::string& Link() const { return m_link; }
    const std::string& Slave() const { return m_slave; }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    static std::vector<std::string> WithLink(std::vector<std::string> arguments,
                                             const std::string& link) {
        arguments.insert(arguments.begin(), {"--link", link});
        return arguments;
    }

    std::string m_link;
    Child m_child;
    std::string m_slave;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A settings file written here byte by byte, so that show is checked against
// the file format itself rather than against the code that writes it.
inline std::string SettingsBytes(const std::vector<std::int32_t>& values) {
    const std::string magic = "VR-H57 Data Version1.00";
    std::string bytes(1, static_cast<char>(magic.size()));
    bytes += magic;
    for (std::int32_t value : values) {
        const auto u = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
        }
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines that a log file gained since the last call.
class LogFollower {
public:
    explicit LogFollower(std::string path) : m_path(std::move(path)) {}
    std::vector<std::string> NewLines() {
        const std::string text = FileText(m_path);
        const std::string added = text.substr(std::min(m_seen, text.size()));
        m_seen = text.size();
        return Lines(added);
    }

private:
    std::string m_path;
    std::size_t m_seen = 0;
};

} // namespace clitest
