#pragma once

// vrqctl and vrq-camsim as separate processes, the way a user or a script
// runs them.
#include "test_process.h"

#include <csignal>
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

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace clitest
