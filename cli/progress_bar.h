#pragma once

#include <string>

// A one-line progress bar for a long command, redrawn in place on a terminal
// and never wider than it (the bar shrinks, then only the count is shown):
//   read-all [##########--------------------]  43/118
// Shown only when `shown` (vrqctl asks for it when standard error is a
// terminal); the line is erased again before anything else is printed there.
class ProgressBar {
public:
    ProgressBar(int fd, std::string label, int total, bool shown);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` steps are done; redraws the bar unless it was cleared.
    void Set(int done);
    // Erases the bar, so that a message can take the line; idempotent.
    void Clear();

private:
    void Draw();
    void Put(const std::string& text) const;

    int m_fd;
    std::string m_label;
    int m_total;
    int m_done = 0;
    bool m_shown;
    std::size_t m_drawnLength = 0;
};
