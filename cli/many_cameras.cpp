/*
 * Runs one prepared command on every camera of a group and folds the cameras' results into one
 * exit status. The group is opened first, asking each camera for its model unless --model was
 * given or the command is raw. When a model comes back, `prepareFor` checks the command again
 * against that model's table. The group then runs the command, and each camera's output, or its
 * JSON answer, is printed in turn, with its complaints sent to standard error. A failure anywhere
 * gives kExitFailed; otherwise a difference gives kExitDiffers.
 */
#include "many_cameras.h"

#include "camera_answer.h"
#include "camera_group.h"
#include "early_failure.h"

#include <cstdio>
#include <filesystem>

namespace {

// Splits `text` at each newline and prints each piece after the device, so "a\nb\n" gives two
// lines and no empty third. An empty text prints nothing, while an empty line inside the text
// still prints a bare prefix.
void PrintPrefixed(const std::string& device, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::printf("%s: %s\n", device.c_str(), text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

} // namespace

bool NamesAFolder(const std::string& path) {
    // The error_code overload keeps is_directory from throwing, so a path that is missing or
    // cannot be checked counts as no folder unless it ends with '/'.
    std::error_code ignored;
    return (!path.empty() && path.back() == '/') || std::filesystem::is_directory(path, ignored);
}

int RunOnEveryCamera(const Options& options, Command command, const PrepareForModel& prepareFor) {
    CameraGroup group(options);
    // A raw message is the caller's own; no model plays a part in it.
    const bool detect = !options.model && command.verb != Command::Verb::Raw;
    // No value means the group could not be opened; a negative model skips the second check below.
    const std::optional<int> model = group.Open(detect);
    if (!model) {
        return kExitFailed;
    }
    if (*model >= 0) {
        // `prepareFor` rebuilds `command` from the original words, so the caller's path is kept
        // here and put back after it.
        const std::string path = command.path;
        if (const int status = prepareFor(*model, options.command, command); status != kExitDone) {
            if (options.json) {
                // With --json a refusal still answers with one JSON line, with no device, so
                // readers of standard output get an answer.
                PrintAnswer(CameraAnswer(std::nullopt, LastEarlyFailure()));
            }
            return status;
        }
        command.path = path;
    }
    group.Run(command);

    int failed = 0;
    int differ = 0;
    std::string failures;
    for (CameraRun& run : group.Runs()) {
        if (options.json) {
            PrintAnswer(run.Answer());
        } else {
            PrintPrefixed(run.name, run.output);
        }
        std::fputs(run.notifier->TakeComplaints().c_str(), stderr);
        // A camera counts as differing only when its outcome is also Ok; a failed camera is
        // counted among the failures instead.
        differ += run.outcome.status == kExitDiffers && run.outcome.Ok() ? 1 : 0;
        if (!run.outcome.Ok()) {
            ++failed;
            // Builds a list such as "COM1 (error 5), /dev/ttyUSB0"; the error number is left out
            // when the code is not above zero.
            failures += (failures.empty() ? "" : ", ") + run.name +
                        (run.failure.code > 0 ? " (error " + std::to_string(run.failure.code) + ")"
                                              : "");
        }
    }
    // One failed camera outweighs any number of differences.
    if (failed > 0) {
        std::fprintf(stderr, "vrqctl: %d of %zu cameras failed: %s\n", failed,
                     group.Runs().size(), failures.c_str());
        return kExitFailed;
    }
    return differ > 0 ? kExitDiffers : kExitDone;
}
