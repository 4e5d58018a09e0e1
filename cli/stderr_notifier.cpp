#include "stderr_notifier.h"

#include <cstdio>

void StderrNotifier::ShowError(const std::string& text, const std::string& detail) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "  %s\n", detail.c_str());
    }
}

void StderrNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void StderrNotifier::SetStatusText(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}
