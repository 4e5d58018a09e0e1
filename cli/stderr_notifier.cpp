#include "stderr_notifier.h"

#include <cstdio>

// Every line that vrqctl writes to standard error starts with its name, so a
// script that runs several programs can tell whose complaint it is.
void StderrNotifier::ShowError(const std::string& text, const std::string& detail) {
    std::fprintf(stderr, "vrqctl: %s\n", text.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "  %s\n", detail.c_str());
    }
}

void StderrNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "vrqctl: %s: %s\n", caption.c_str(), text.c_str());
}

void StderrNotifier::SetStatusText(const std::string& text) {
    std::fprintf(stderr, "vrqctl: %s\n", text.c_str());
}
