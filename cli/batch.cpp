/*
 * Runs a batch: reads input line by line, turns each line into command words (a JSON object or
 * words between blanks), prepares them for the model of the opened cameras, and runs the command
 * either without a camera or on every open camera of one CameraGroup. The cameras are opened once,
 * before the first line, and serve every line. Each line prints one JSON answer per camera, or one
 * answer without a device when it is refused. The batch ends in failure if any line failed.
 */
#include "camera_answer.h"
#include "camera_group.h"
#include "early_failure.h"
#include "many_cameras.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A longer line is no command of vrqctl's; it is refused, not kept.
constexpr std::size_t kMaxLineLength = 64 * 1024;

// One argument of a JSON line as the command line would give it.
std::optional<std::string> ArgumentWord(const Json& value) {
    // An integer becomes its decimal text, so 12 gives "12"; floats, booleans, null, arrays and
    // objects give no word.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return value.dump();
    }
    return std::nullopt;
}

// {"cmd": "set", "args": {"GAIN": 12}} or {"cmd": "get", "args": ["GAIN"]}.
std::optional<std::vector<std::string>> JsonLineWords(const std::string& line,
                                                      std::string& problem) {
    // Parsing without exceptions yields a discarded value for bad JSON instead of throwing.
    const Json object = Json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object() || !object.contains("cmd") ||
        !object["cmd"].is_string()) {
        problem = "a JSON line is an object {\"cmd\": \"COMMAND\", \"args\": [...]}";
        return std::nullopt;
    }
    std::vector<std::string> words = {object["cmd"].get<std::string>()};
    for (const auto& [key, value] : object.items()) {
        if (key != "cmd" && key != "args") {
            problem = "a JSON line holds \"cmd\" and \"args\" only, not \"" + key + "\"";
            return std::nullopt;
        }
    }
    // A missing args gives an empty list, so {"cmd": "show"} is the command word alone.
    const Json arguments = object.value("args", Json::array());
    // problem is set before the argument checks so that every early return carries it; it is
    // cleared only on success.
    problem = "\"args\" is a list of texts and numbers, or an object of NAME: VALUE";
    if (arguments.is_array()) {
        for (const Json& argument : arguments) {
            const auto word = ArgumentWord(argument);
            if (!word) {
                return std::nullopt;
            }
            words.push_back(*word);
        }
    } else if (arguments.is_object()) {
        for (const auto& [name, value] : arguments.items()) {
            const auto word = ArgumentWord(value);
            if (!word) {
                return std::nullopt;
            }
            // Each pair of an object becomes one NAME=VALUE word, so {"GAIN": 12} gives GAIN=12.
            words.push_back(name + "=" + *word);
        }
    } else {
        return std::nullopt;
    }
    problem.clear();
    return words;
}

// The words of one line of a batch: a JSON object, or words between blanks.
std::optional<std::vector<std::string>> LineWords(const std::string& line,
                                                  std::string& problem) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    // Lines of blanks only were skipped by the caller, so first is a valid index here.
    if (line[first] == '{') {
        return JsonLineWords(line, problem);
    }
    std::vector<std::string> words;
    for (std::size_t at = first; at != std::string::npos;) {
        const std::size_t end = line.find_first_of(" \t\r", at);
        // At the last word end is npos, which substr takes as the rest of the line.
        words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
        at = line.find_first_not_of(" \t\r", end);
    }
    return words;
}

// A line that names no command to run: one answer without a device.
void RefuseLine(int number, const CameraError& failure) {
    // A file's problem was shown as it was found.
    if (failure.code == kCodeCommandLine) {
        std::fprintf(stderr, "vrqctl: batch line %d: %s\n", number, failure.message.c_str());
    }
    PrintAnswer(CameraAnswer(std::nullopt, failure));
}

} // namespace

int RunBatch(const Options& options, std::FILE* input, const PrepareForModel& prepareFor) {
    CameraGroup group(options);
    const std::optional<int> model = group.Open(!options.model);
    if (!model) {
        return kExitFailed;
    }
    const int tableModel = options.model.value_or(*model);
    bool allDone = true;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    int number = 0;
    // getline grows buffer as needed and returns -1 at the end of input or on an error; the buffer
    // is freed once, after the loop.
    for (ssize_t length; (length = ::getline(&buffer, &capacity, input)) >= 0;) {
        ++number;
        std::string line(buffer, static_cast<std::size_t>(length));
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::string problem;
        std::optional<std::vector<std::string>> words;
        // An overlong line is refused without being parsed, yet it still counts as a line and
        // makes the batch fail.
        if (line.size() > kMaxLineLength) {
            problem = "the line is longer than " + std::to_string(kMaxLineLength) + " bytes";
        } else {
            words = LineWords(line, problem);
        }
        if (words && words->front() == "batch") {
            problem = "a batch runs no batch";
            words.reset();
        }
        Command command;
        if (!words) {
            RefuseLine(number, {kCodeCommandLine, problem, {}});
            allDone = false;
            continue;
        }
        // With QuietUsageErrors alive for this if statement, a refused line is reported through
        // LastEarlyFailure as one answer.
        if (QuietUsageErrors quiet; prepareFor(tableModel, *words, command) != kExitDone) {
            RefuseLine(number, LastEarlyFailure());
            allDone = false;
            continue;
        }
        // A command that needs no camera runs once, with a null device in its answer.
        if (!command.NeedsCamera()) {
            const CommandOutcome outcome = RunCommand(command);
            PrintAnswer(CameraAnswer(std::nullopt, outcome, {outcome.code, {}, {}}));
            allDone = allDone && outcome.Ok();
            continue;
        }
        group.Run(command);
        for (CameraRun& run : group.Runs()) {
            std::fputs(run.notifier->TakeComplaints().c_str(), stderr);
            PrintAnswer(run.Answer());
            allDone = allDone && run.outcome.Ok();
        }
    }
    std::free(buffer);
    return allDone ? kExitDone : kExitFailed;
}
