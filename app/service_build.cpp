#include "service_build.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr const char* kServiceBuildName = "service bench unlocked";

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string ExecutableBaseName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

bool IsServiceBuildName(const std::string& executablePath) {
    return EqualIgnoringCase(ExecutableBaseName(executablePath), kServiceBuildName);
}
