// The link's layers keep to their own: the byte channels know nothing above
// them, the protocol reaches them only through their interfaces, and nothing
// below what is shown to a person shows anything.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = VRQ_SOURCE_DIR;

// The headers a folder holds.
std::set<std::string> HeadersOf(const std::string& folder) {
    std::set<std::string> headers;
    for (const auto& entry : fs::directory_iterator(kSource / folder)) {
        if (entry.path().extension() == ".h") {
            headers.insert(entry.path().filename().string());
        }
    }
    return headers;
}

struct Include {
    std::string file; // folder/name of the including file
    std::string header;
};

// Every quoted include of the sources in `folder`.
std::vector<Include> IncludesOf(const std::string& folder) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const auto& entry : fs::directory_iterator(kSource / folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, include)) {
                includes.push_back({folder + "/" + entry.path().filename().string(), match[1]});
            }
        }
    }
    return includes;
}

// The headers of the byte channels that name no concrete channel.
const std::set<std::string> kTransportInterface = {
    "ascii_text.h",      "byte_channel.h",     "cancel_signal.h", "channel_error.h",
    "channel_factory.h", "diagnostic_log.h",   "error_codes.h",   "monotonic_clock.h",
    "serial_line.h",     "wrapping_channel.h",
};

TEST(LayerIncludes, TheByteChannelsIncludeOnlyTheirOwn) {
    const std::set<std::string> own = HeadersOf("transport");
    for (const Include& include : IncludesOf("transport")) {
        EXPECT_TRUE(own.count(include.header)) << include.file << " includes " << include.header;
    }
}

TEST(LayerIncludes, FindingLinesNeedsNoProtocol) {
    const std::set<std::string> own = HeadersOf("ports");
    for (const Include& include : IncludesOf("ports")) {
        EXPECT_TRUE(own.count(include.header) || kTransportInterface.count(include.header))
            << include.file << " includes " << include.header;
    }
}

TEST(LayerIncludes, TheProtocolReachesChannelsOnlyThroughTheirInterfaces) {
    const std::set<std::string> own = HeadersOf("protocol");
    const std::set<std::string> ports = HeadersOf("ports");
    for (const Include& include : IncludesOf("protocol")) {
        EXPECT_TRUE(own.count(include.header) || ports.count(include.header) ||
                    kTransportInterface.count(include.header))
            << include.file << " includes " << include.header;
    }
}

TEST(LayerIncludes, WhatIsShownStaysAboveTheProtocol) {
    const std::set<std::string> shown = HeadersOf("notify");
    for (const char* folder : {"transport", "ports", "protocol"}) {
        for (const Include& include : IncludesOf(folder)) {
            EXPECT_FALSE(shown.count(include.header) || include.header.rfind("string_", 0) == 0)
                << include.file << " includes " << include.header;
        }
    }
}

} // namespace
