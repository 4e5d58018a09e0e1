#include "stderr_notifier.h"

#include <cstdio>
#include <unistd.h>

// Every line that vrqctl writes to standard error starts with its name, so a
// script that runs several programs can tell whose complaint it is.
void StderrNotifier::ShowError(const std::string& text, const std::string& detail) {
    m_shown.Note(text, detail);
    ClearProgress();
    std::fprintf(stderr, "vrqctl: %s\n", text.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "  %s\n", detail.c_str());
    }
}

void StderrNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    ClearProgress();
    std::fprintf(stderr, "vrqctl: %s: %s\n", caption.c_str(), text.c_str());
}

void StderrNotifier::SetStatusText(const std::string& text) {
    ClearProgress();
    std::fprintf(stderr, "vrqctl: %s\n", text.c_str());
}

void StderrNotifier::SetProgress(int done, int /*total*/) {
    if (m_bar) {
        m_bar->Set(done);
    }
}

void StderrNotifier::BeginProgress(const std::string& label, int total, bool shown) {
    m_bar = std::make_unique<ProgressBar>(STDERR_FILENO, label, total, shown);
}

void StderrNotifier::EndProgress() {
    m_bar.reset();
}

void StderrNotifier::ClearProgress() {
    if (m_bar) {
        m_bar->Clear();
    }
}
