/*
 * Parses the line command's words and dispatches its four verbs. RunLineCommand checks the verb
 * against kLineVerbs and the word count against that verb's arguments, reads the line file, then
 * runs check or save here and hands apply and diff to the product functions. Check and save take
 * the same path: PreparePositions, identification of every position at once, then for save the
 * per-position action, and finally ReportPosition for each run in order and one combined exit
 * status.
 */
#include "line_command.h"

#include "commands.h"
#include "early_failure.h"
#include "line_file.h"
#include "line_positions.h"
#include "line_recipes.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kSynopsis = "line check LINEFILE | line apply LINEFILE PRODUCT | "
                                  "line diff LINEFILE PRODUCT | line save LINEFILE DIR/";

struct LineVerb {
    const char* word;
    std::size_t arguments; // after the line file
};

constexpr LineVerb kLineVerbs[] = {{"check", 0}, {"apply", 1}, {"diff", 1}, {"save", 1}};

std::string SavedFile(const std::string& folder, const PositionRun& run) {
    return (std::filesystem::path(folder) / (run.position->name + ".H57")).string();
}

// Saves the position's settings into DIR/POSITION.H57 once its camera is the
// model the line file names: another model's values would be read by the
// wrong table.
void SavePosition(const std::string& folder, PositionRun& run) {
    // A position that was never reached, or that holds another model, is not saved: a wrong model
    // counts as a difference and an unreachable camera as a failure.
    if (run.state == PositionState::Unreachable || run.state == PositionState::Model) {
        run.status = run.state == PositionState::Model ? kExitDiffers : kExitFailed;
        return;
    }
    Command save;
    save.verb = Command::Verb::Save;
    save.path = SavedFile(folder, run);
    // The save runs as the ordinary save command on the position's own camera unit.
    const CommandOutcome saved = RunCommand(save, *run.camera, stdout);
    run.status = saved.status;
    if (!saved.Ok()) {
        // The code is kept only on failure; a successful save leaves the code that identification
        // set.
        run.code = saved.code;
    }
}

std::string SaveResult(const PositionRun& run, const std::string& folder) {
    if (run.state == PositionState::Unreachable || run.state == PositionState::Model) {
        return "not saved: " + StateText(run);
    }
    if (run.status != kExitDone) {
        return "not saved: " + run.notifier.Message();
    }
    // A replaced camera is still saved, and the replacement is named after the file.
    return "saved " + SavedFile(folder, run) +
           (run.state == PositionState::Replaced ? "; " + StateText(run) : "");
}

int CheckLine(const Options& options, const LineFile::Line& line) {
    std::vector<PositionRun> runs = PreparePositions(line);
    if (runs.empty()) {
        return RefusedEarly(options, kExitBadCommand);
    }
    IdentifyEveryPosition(options, runs);
    for (const PositionRun& run : runs) {
        ReportPosition(run, options.json, StateText(run), {{"outcome", StateText(run)}});
    }
    // Check saves nothing, so its status comes from the positions' states alone.
    return CheckStatus(runs);
}

int SaveLine(const Options& options, const LineFile::Line& line, const std::string& folder) {
    std::error_code ignored;
    // The folder is checked before any camera is opened; an error during the check counts as no
    // folder.
    if (!std::filesystem::is_directory(folder, ignored)) {
        return RefusedEarly(options, Refuse("line save: '" + folder + "' is no folder", kSynopsis));
    }
    std::vector<PositionRun> runs = PreparePositions(line);
    if (runs.empty()) {
        return RefusedEarly(options, kExitBadCommand);
    }
    IdentifyEveryPosition(options, runs);
    OnEveryPosition(runs, [&folder](PositionRun& run) { SavePosition(folder, run); });
    for (const PositionRun& run : runs) {
        const std::string result = SaveResult(run, folder);
        Json details = {{"outcome", result}};
        // The file member is added only for a position that was saved.
        if (run.status == kExitDone) {
            details["file"] = SavedFile(folder, run);
        }
        ReportPosition(run, options.json, result, details);
    }
    return WorstStatus(runs);
}

} // namespace

int RunLineCommand(const Options& options) {
    const std::vector<std::string>& words = options.command;
    // With only "line" the verb is empty; it matches no entry and is reported as missing.
    const std::string verb = words.size() > 1 ? words[1] : "";
    const LineVerb* chosen = nullptr;
    for (const LineVerb& candidate : kLineVerbs) {
        if (verb == candidate.word) {
            chosen = &candidate;
        }
    }
    if (!chosen) {
        return RefusedEarly(options, Refuse(verb.empty() ? "line: the command is missing"
                                                         : "line: unknown command '" + verb + "'",
                                            kSynopsis));
    }
    // Three words come first (line, the verb, the line file). For example, save needs 3 + 1 = 4
    // words, and a fifth word is named as unexpected.
    const std::size_t wanted = 3 + chosen->arguments;
    if (words.size() != wanted) {
        return RefusedEarly(options, Refuse("line " + verb + ": " +
                                                (words.size() < wanted ? "an argument is missing"
                                                                       : "unexpected argument '" +
                                                                             words[wanted] + "'"),
                                            kSynopsis));
    }
    const auto read = LineFile::Read(words[2]);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        return RefusedEarly(options, RefuseFile(*problem));
    }
    const LineFile::Line& line = std::get<LineFile::Line>(read);
    if (verb == "check") {
        return CheckLine(options, line);
    }
    if (verb == "save") {
        return SaveLine(options, line, words[3]);
    }
    if (verb == "apply") {
        return ApplyProduct(options, line, words[3]);
    }
    // Only diff remains, since the verb matched one of kLineVerbs.
    return DiffProduct(options, line, words[3]);
}
