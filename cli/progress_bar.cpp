#include "progress_bar.h"

#include "write_all.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBarWidth = 30;
constexpr std::size_t kNarrowestBar = 5;

// The columns of the terminal on `fd`, read at every frame so that a resized
// window gets a fitting bar; 80 when it cannot be told.
std::size_t TerminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return 80;
    }
    return size.ws_col;
}

} // namespace

ProgressBar::ProgressBar(int fd, std::string label, int total, bool shown)
    : m_fd(fd), m_label(std::move(label)), m_total(total), m_shown(shown && total > 0) {
    if (m_shown) {
        Draw();
    }
}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Set(int done) {
    m_done = std::clamp(done, 0, m_total);
    if (m_shown && m_drawnLength > 0) {
        Draw();
    }
}

void ProgressBar::Clear() {
    if (m_drawnLength == 0) {
        return;
    }
    Put("\r" + std::string(m_drawnLength, ' ') + "\r");
    m_drawnLength = 0;
}

void ProgressBar::Draw() {
    const std::string count = std::to_string(m_done) + "/" + std::to_string(m_total);
    const std::string countColumn =
        std::string(2 * std::to_string(m_total).size() + 1 - count.size(), ' ') + count;
    // A line as wide as the terminal would wrap on some terminals: the last
    // column stays free.
    const std::size_t room = TerminalColumns(m_fd) - 1;
    const std::size_t frame = m_label.size() + 4 + countColumn.size(); // "LABEL [" "] " COUNT
    std::string line;
    if (frame + kNarrowestBar <= room) {
        const std::size_t width = std::min(kBarWidth, room - frame);
        const auto filled = static_cast<std::size_t>(m_done) * width /
                            static_cast<std::size_t>(m_total);
        line = m_label + " [" + std::string(filled, '#') + std::string(width - filled, '-') +
               "] " + countColumn;
    } else {
        line = (m_label + " " + count).substr(0, room);
    }
    Put("\r" + line);
    m_drawnLength = line.size();
}

void ProgressBar::Put(const std::string& text) const {
    WriteAll(m_fd, text);
}
