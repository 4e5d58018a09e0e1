/*
 * Decides the service build from how the program was started, comparing the executable's stem with
 * one fixed name.
 */
#include "service_build.h"

#include "ascii_text.h"

#include <filesystem>

namespace {

constexpr const char* kServiceBuildName = "service bench unlocked";

} // namespace

std::string ExecutableBaseName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

bool IsServiceBuildName(const std::string& executablePath) {
    return EqualIgnoringAsciiCase(ExecutableBaseName(executablePath), kServiceBuildName);
}
