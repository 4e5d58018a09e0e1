#include "line_recipes.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "captured_output.h"
#include "commands.h"
#include "early_failure.h"
#include "line_positions.h"

#include <cstdio>
#include <vector>

namespace {

// A position's recipe and the command (load or diff) prepared from it.
struct RecipeWork {
    LineFile::Recipe recipe;
    Command command;
    std::string output;
    Json result; // the command's, with --json
};

// Reads and checks every recipe of `product` against the table of its
// position's model, before any camera is opened. Empty after the reason was
// shown; `status` holds the exit status then.
std::vector<RecipeWork> PrepareRecipes(const LineFile::Line& line, const std::string& product,
                                       const char* verb, bool json, int& status) {
    const auto found = LineFile::RecipesOf(line, product);
    if (const auto* problem = std::get_if<std::string>(&found)) {
        status = RefuseFile(*problem);
        return {};
    }
    const auto& recipes = std::get<std::vector<LineFile::Recipe>>(found);
    std::vector<RecipeWork> work(line.positions.size());
    for (const LineFile::Recipe& recipe : recipes) {
        RecipeWork& own = work[recipe.position];
        own.recipe = recipe;
        // The commands are checked against the application's camera unit:
        // its table is built for each position's model in turn.
        CameraModel = line.positions[recipe.position].model;
        theCamera.BuildTable(CameraModel);
        theCamera.ResetAllValues();
        status = PrepareCommand({verb, recipe.path}, json, own.command);
        if (status != kExitDone) {
            return {};
        }
    }
    return work;
}

void RunRecipe(RecipeWork& work, PositionRun& run) {
    CapturedOutput output;
    if (!output.File()) {
        CurrentNotifier().ShowError("cannot keep the camera's output in memory", {});
        run.status = kExitFailed;
        run.code = kCodeSystem;
        return;
    }
    const CommandOutcome outcome = RunCommand(work.command, *run.camera, output.File());
    run.status = outcome.status;
    work.output = output.Text();
    work.result = outcome.result;
    if (!outcome.Ok()) {
        run.code = outcome.code;
    }
}

// Why nothing was written, for a position that stopped the apply.
std::string Refusal(const PositionRun& run, bool acceptReplacement) {
    if (run.state == PositionState::Ok ||
        (run.state == PositionState::Replaced && acceptReplacement)) {
        return "not applied: another position stopped the apply";
    }
    return "not applied: " + StateText(run);
}

std::string ApplyResult(const PositionRun& run) {
    std::string result;
    if (run.status == kExitDone) {
        result = "applied and verified";
    } else if (run.status == kExitDiffers) {
        result = "applied, not verified: " + run.notifier.Message();
    } else {
        result = "failed: error " + std::to_string(run.code) + ": " + run.notifier.Message();
    }
    if (run.state == PositionState::Replaced) {
        result += "; serial number " + Printable(run.serial) + " replaces " +
                  *run.position->serial + " of the line file";
    }
    return result;
}

// The recipe's columns: its file and the SHA-256 of its bytes, then `outcome`.
std::string RecipeColumns(const RecipeWork& work, const std::string& outcome) {
    return work.recipe.path + "\t" + work.command.fileSha256 + "\t" + outcome;
}

// The same for a --json answer.
Json RecipeDetails(const RecipeWork& work, const std::string& outcome) {
    return {
        {"recipe", work.recipe.path}, {"sha256", work.command.fileSha256}, {"outcome", outcome}};
}

// A position's --json answer to line diff: its recipe and the differences
// found, none when the camera was not compared.
Json DiffDetails(const RecipeWork& work, const PositionRun& run) {
    const bool compared = run.state != PositionState::Model;
    const bool differs = run.status == kExitDiffers;
    Json details =
        RecipeDetails(work, compared ? (differs ? "differs from the recipe" : "holds the recipe")
                                     : StateText(run));
    details["differences"] = compared && work.result.contains("differences")
                                 ? work.result["differences"]
                                 : Json::array();
    return details;
}

// The recipes of `product` made into `verb` commands and every position's
// camera identified. False when nothing may be opened, after the refusal was
// shown; `status` holds the exit status then.
bool PrepareProduct(const Options& options, const LineFile::Line& line, const std::string& product,
                    const char* verb, std::vector<RecipeWork>& work, std::vector<PositionRun>& runs,
                    int& status) {
    work = PrepareRecipes(line, product, verb, options.json, status);
    if (work.empty()) {
        status = RefusedEarly(options, status);
        return false;
    }
    runs = PreparePositions(line);
    if (runs.empty()) {
        status = RefusedEarly(options, kExitBadCommand);
        return false;
    }
    IdentifyEveryPosition(options, runs);
    return true;
}

} // namespace

int ApplyProduct(const Options& options, const LineFile::Line& line, const std::string& product) {
    std::vector<RecipeWork> work;
    std::vector<PositionRun> runs;
    int status = kExitDone;
    if (!PrepareProduct(options, line, product, "load", work, runs, status)) {
        return status;
    }
    if (const int gate = CheckStatus(runs, options.acceptReplacement); gate != kExitDone) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string refusal = Refusal(runs[i], options.acceptReplacement);
            Json details = RecipeDetails(work[i], refusal);
            details["applied"] = false;
            ReportPosition(runs[i], options.json, RecipeColumns(work[i], refusal), details);
        }
        std::fprintf(stderr, "vrqctl: nothing was written to any camera of the line%s\n",
                     gate == kExitFailed ? ": a camera cannot be reached"
                     : options.acceptReplacement
                         ? ": a camera differs from the line file"
                         : ": a camera differs from the line file (a replaced camera is applied "
                           "with --accept-replacement)");
        return gate;
    }
    OnEveryPosition(runs, [&runs, &work, &product](PositionRun& run) {
        const bool replaced = run.state == PositionState::Replaced;
        run.camera->NoteRecipe(product, replaced ? *run.position->serial : std::string());
        RunRecipe(work[static_cast<std::size_t>(&run - runs.data())], run);
    });
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string result = ApplyResult(runs[i]);
        Json details = RecipeDetails(work[i], result);
        details["applied"] = runs[i].status == kExitDone;
        ReportPosition(runs[i], options.json, RecipeColumns(work[i], result), details);
    }
    return WorstStatus(runs);
}

int DiffProduct(const Options& options, const LineFile::Line& line, const std::string& product) {
    std::vector<RecipeWork> work;
    std::vector<PositionRun> runs;
    int status = kExitDone;
    if (!PrepareProduct(options, line, product, "diff", work, runs, status)) {
        return status;
    }
    // Another model's camera holds its values by another table: it is not
    // compared, and counts as drifted.
    OnEveryPosition(runs, [&runs, &work](PositionRun& run) {
        if (run.state == PositionState::Unreachable || run.state == PositionState::Model) {
            run.status = run.state == PositionState::Model ? kExitDiffers : kExitFailed;
            return;
        }
        RunRecipe(work[static_cast<std::size_t>(&run - runs.data())], run);
    });
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const PositionRun& run = runs[i];
        const std::string& name = run.position->name;
        if (run.state != PositionState::Ok) {
            std::fprintf(stderr, "vrqctl: %s: %s\n", name.c_str(), StateText(run).c_str());
        } else if (run.status == kExitFailed) {
            std::fprintf(stderr, "vrqctl: %s: error %d: %s\n", name.c_str(), run.code,
                         run.notifier.Message().c_str());
        }
        if (options.json) {
            ReportPosition(run, true, {}, DiffDetails(work[i], run));
            continue;
        }
        std::size_t start = 0;
        const std::string& text = work[i].output;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            std::printf("%s\t%s\n", name.c_str(),
                        text.substr(start, end == std::string::npos ? end : end - start).c_str());
            start = end == std::string::npos ? text.size() : end + 1;
        }
    }
    return WorstStatus(runs);
}
