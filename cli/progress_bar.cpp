#include "progress_bar.h"

#include "write_all.h"

#include <algorithm>
#include <unistd.h>

namespace {
constexpr int kBarWidth = 30;
}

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
    const int filled = m_done * kBarWidth / m_total;
    const std::string count = std::to_string(m_done) + "/" + std::to_string(m_total);
    const std::string countColumn =
        std::string(2 * std::to_string(m_total).size() + 1 - count.size(), ' ') + count;
    const std::string line = m_label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                             std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] " +
                             countColumn;
    Put("\r" + line);
    m_drawnLength = line.size();
}

void ProgressBar::Put(const std::string& text) const {
    WriteAll(m_fd, text);
}
