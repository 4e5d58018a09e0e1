/*
 * Turns a vrqctl command's words into a checked Command and then carries it out on one camera
 * unit. PrepareCommand looks the verb up in kVerbs, counts its arguments and hands them to a
 * per-verb Prepare helper. Those helpers check parameter names, values and ranges against
 * theCamera's table and read settings files, all before any camera is opened. RunCommand later
 * switches on the verb and calls helpers that talk to a CCameraUnit, print plain lines to `out` or
 * build the JSON result. Every helper returns a CommandOutcome whose failure code is the camera
 * unit's LastError or one of vrqctl's own codes.
 */
#include "commands.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "diff_command.h"
#include "early_failure.h"
#include "file_io.h"
#include "file_value_ranges.h"
#include "many_cameras.h"
#include "model_detection.h"
#include "options.h"
#include "parameter_json.h"
#include "ports_command.h"
#include "settings_file.h"
#include "settings_input.h"
#include "stderr_notifier.h"
#include "user_notifier.h"
#include "verified_write.h"

#include <climits>
#include <filesystem>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// Marks a verb with no upper bound on its arguments: no argument count can exceed it, so the
// "unexpected argument" check never fires for such a verb.
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

// One row of the verb table: the word typed, the verb it selects, how many arguments may follow
// the word, and the synopsis shown with a refusal.
struct VerbEntry {
    const char* word;
    Command::Verb verb;
    std::size_t minimumArguments;
    std::size_t maximumArguments;
    const char* synopsis;
};

// PrepareCommand scans every row and keeps the last one whose word matches; the words differ, so
// at most one row matches. PrepareCommand does not apply raw's counts, because PrepareRaw counts
// its own arguments after stripping --read and --.
constexpr VerbEntry kVerbs[] = {
    {"read-all", Command::Verb::ReadAll, 0, 0, "read-all"},
    {"write-all", Command::Verb::WriteAll, 0, 0, "write-all"},
    {"identity", Command::Verb::Identity, 0, 0, "identity"},
    {"get", Command::Verb::Get, 1, kAny, "get PARAMETER ..."},
    {"set", Command::Verb::Set, 1, kAny, "set PARAMETER VALUE | PARAMETER=VALUE ..."},
    {"save", Command::Verb::Save, 1, 1, "save FILE"},
    {"load", Command::Verb::Load, 1, 1, "load FILE"},
    {"show", Command::Verb::Show, 1, 1, "show FILE"},
    {"raw", Command::Verb::Raw, 1, 2, "raw [--read] TEXT"},
    {"ports", Command::Verb::Ports, 0, 0, "ports"},
    {"batch", Command::Verb::Batch, 0, 0, "batch"},
    {"diff", Command::Verb::Diff, 1, 1, "diff FILE | diff DIR/"},
};

// The name starts empty and GetName fills it through its out parameter, so an index the table
// leaves unnamed comes back as whatever GetName leaves, and the callers test for empty.
std::string NameOf(const CParamTable& table, int index) {
    std::string name;
    table.GetName(index, name);
    return name;
}

// The same lookup in theCamera, the table that the preparation checks against.
std::string NameOf(int index) {
    return NameOf(theCamera, index);
}

// "parameter 1 (SHUTTER SPEED)", or without the name where the table has none.
std::string Describe(int index) {
    // Example: index 1 named "SHUTTER SPEED" gives "parameter 1 (SHUTTER SPEED)". A name that
    // already begins with '(' is appended after a blank instead of being wrapped in a second pair
    // of brackets.
    const std::string name = NameOf(index);
    const std::string described = "parameter " + std::to_string(index);
    if (name.empty()) {
        return described;
    }
    return described + (name.front() == '(' ? " " + name : " (" + name + ")");
}

// A name as the command line may give it: in any letter case, with '_' for a
// blank (so that `black_level=30` needs no quotes). The names are ASCII, so a
// byte-wise fold is enough.
std::string Folded(std::string text) {
    // Both the typed text and every table name pass through this fold, so "Black_Level" and "BLACK
    // LEVEL" both become "black level" and compare equal.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '_') {
            c = ' ';
        }
    }
    return text;
}

// The index that `text` names; nothing, with the reason in `problem`, when it
// names no parameter or several.
std::optional<int> FindParameter(const std::string& text, std::string& problem) {
    // Text made only of digits and '-' is taken as an index bounded to 0 through kParamCount - 1,
    // so "999" or "-3" is refused with the valid range. Such text is never compared with names.
    if (!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos) {
        const auto index = ParseDecimal(text, 0, kParamCount - 1);
        if (!index) {
            problem = "there is no parameter " + text + "; the indices run from 0 to " +
                      std::to_string(kParamCount - 1);
        }
        return index;
    }
    // Every index is scanned rather than stopping at the first hit, so a name that several rows
    // share is refused instead of silently picking one.
    std::vector<int> matches;
    const std::string wanted = Folded(text);
    for (int index = 0; index < kParamCount; ++index) {
        const std::string name = NameOf(index);
        if (!name.empty() && Folded(name) == wanted) {
            matches.push_back(index);
        }
    }
    if (matches.size() == 1) {
        return matches.front();
    }
    if (matches.empty()) {
        problem = "no parameter is named '" + text + "' (read-all and show print the names)";
        return std::nullopt;
    }
    // Example: matches at 3 and 7 produce the list "3, 7", which tells the user which indices to
    // choose from.
    std::string list;
    for (int index : matches) {
        list += (list.empty() ? "" : ", ") + std::to_string(index);
    }
    problem = "'" + text + "' names several parameters: " + list + "; give one by its index";
    return std::nullopt;
}

// What travels inside a frame must not contain the frame's own control
// characters, so raw texts are held to printable ASCII.
std::string RawTextProblem(const std::string& text) {
    // The length is checked before the characters, so an empty text or one longer than the link's
    // frame limit is refused with its actual length.
    if (text.empty() || text.size() > static_cast<std::size_t>(CSerialLink::kMaxMessageLength)) {
        return "the message text must be 1 to " + std::to_string(CSerialLink::kMaxMessageLength) +
               " characters long, not " + std::to_string(text.size());
    }
    for (char c : text) {
        if (!IsPrintableAscii(static_cast<unsigned char>(c))) {
            return "the message text may hold printable ASCII characters only";
        }
    }
    return {};
}

// Expects, in this order, an optional --read, an optional "--", then exactly one text. ["--read",
// "--", "-x"] sends "-x" and reads the reply. ["-x"] is refused as an unknown option. A lone "-"
// has size 1 and passes as text.
int PrepareRaw(const std::vector<std::string>& arguments, const char* synopsis, Command& command) {
    // "--" ends raw's options, so that a text may start with "-".
    std::size_t at = 0;
    if (at < arguments.size() && arguments[at] == "--read") {
        command.readReply = true;
        ++at;
    }
    if (at < arguments.size() && arguments[at] == "--") {
        ++at;
    } else if (at < arguments.size() && arguments[at].size() > 1 && arguments[at][0] == '-') {
        return Refuse("raw: unknown option '" + arguments[at] + "'", synopsis);
    }
    // Example: ["a", "b"] is refused naming 'b', with a hint to quote a text that contains blanks.
    if (arguments.size() != at + 1) {
        return Refuse(arguments.size() <= at
                              ? "raw: the message text is missing"
                              : "raw: unexpected argument '" + arguments[at + 1] +
                                    "' (quote a text with blanks)",
                          synopsis);
    }
    command.text = arguments[at];
    // An empty problem string means the text may be framed.
    if (const std::string problem = RawTextProblem(command.text); !problem.empty()) {
        return Refuse("raw: " + problem, synopsis);
    }
    return kExitDone;
}

int PrepareGet(const std::vector<std::string>& arguments, const char* synopsis,
               Command& command) {
    // Each argument is resolved by name or index and kept in the order given, repeats included.
    // The first unknown or unreadable parameter refuses the whole command.
    for (const std::string& argument : arguments) {
        std::string problem;
        const auto index = FindParameter(argument, problem);
        if (!index) {
            return Refuse(problem, synopsis);
        }
        if (!(theCamera.Entry(*index).flags & kParamReadable)) {
            return Refuse(Describe(*index) + " cannot be read from the camera", synopsis);
        }
        command.indices.push_back(*index);
    }
    return kExitDone;
}

int PrepareSetting(const std::string& name, const std::string& valueText, const char* synopsis,
                   Command& command) {
    std::string problem;
    const auto index = FindParameter(name, problem);
    if (!index) {
        return Refuse(problem, synopsis);
    }
    // A zero write command marks a row that no write can reach.
    if (theCamera.Entry(*index).writeCommand == 0) {
        return Refuse(Describe(*index) + " cannot be written to the camera", synopsis);
    }
    const int minimum = theCamera.GetMinimum(*index, true);
    const int maximum = theCamera.GetMaximum(*index, true);
    // The text is first parsed over the full int range, so a non-number ("abc") is told apart from
    // a number outside the parameter's range.
    const auto value = ParseDecimal(valueText, INT_MIN, INT_MAX);
    if (!value) {
        return Refuse("'" + valueText + "' is no decimal number", synopsis);
    }
    // A value outside the range would be cut to the register's bytes on the
    // wire and reach the camera as some other value.
    if (*value < minimum || *value > maximum) {
        // Example: with a range of 0 to 255, "300" is refused as "parameter N (NAME) takes 0 to
        // 255, not 300".
        return Refuse(Describe(*index) + " takes " + std::to_string(minimum) + " to " +
                          std::to_string(maximum) + ", not " + valueText,
                      synopsis);
    }
    // Kept for Set, which writes the settings in this order.
    command.settings.push_back({*index, *value});
    return kExitDone;
}

// `set NAME VALUE`, or `set NAME=VALUE ...`: every value is checked before
// the first is written.
int PrepareSet(const std::vector<std::string>& arguments, const char* synopsis,
               Command& command) {
    // Tells a PARAMETER=VALUE word from a bare name or value.
    const auto hasEquals = [](const std::string& word) {
        return word.find('=') != std::string::npos;
    };
    // The two-word form applies only when neither word has '=', as in `set gain 5`. Any other
    // shape must be PARAMETER=VALUE words throughout, so `set gain=5 x` is refused on 'x'.
    if (arguments.size() == 2 && !hasEquals(arguments[0]) && !hasEquals(arguments[1])) {
        return PrepareSetting(arguments[0], arguments[1], synopsis, command);
    }
    for (const std::string& argument : arguments) {
        // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c", which
        // then fails as a decimal number.
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            return Refuse("set: '" + argument + "' is no PARAMETER=VALUE", synopsis);
        }
        const int status =
            PrepareSetting(argument.substr(0, equals), argument.substr(equals + 1), synopsis,
                           command);
        if (status != kExitDone) {
            return status;
        }
    }
    return kExitDone;
}

// Reads and decodes the settings file, all or nothing.
int PrepareFile(Command& command) {
    // On failure the reader's own message is shown. " Nothing was written." is added only for load
    // of a damaged file, because only load would have written anything.
    const Result<SettingsInput, SettingsInputError> input = ReadSettingsInput(command.path);
    if (!input) {
        return FileProblem(input.error().problem +
                           (input.error().damaged && command.verb == Command::Verb::Load
                                ? " Nothing was written."
                                : ""));
    }
    // A value outside its range would reach the camera as no control of the
    // application could set it: such a file is not loaded at all.
    if (command.verb == Command::Verb::Load) {
        // Only load refuses out-of-range values. show keeps them and marks them when printing.
        if (const auto problems = FindOutOfRangeValues(theCamera, input->values);
            !problems.empty()) {
            std::string named = DescribeOutOfRange(theCamera, problems.front());
            if (problems.size() > 1) {
                // Example: three bad values name the first one and add " (and 2 more)".
                named += " (and " + std::to_string(problems.size() - 1) + " more)";
            }
            return FileProblem(command.path + ": " + named + ". Nothing was written.");
        }
    }
    // The values and the file's hash are kept for RunCommand's load and show, and the hash goes on
    // to the audit log.
    command.values = input->values;
    command.fileSha256 = input->sha256;
    return kExitDone;
}

// One tab-separated line: index, name and value, with "out of range MIN to MAX" appended when the
// value is flagged.
void PrintParameter(const CParamTable& table, std::FILE* out, int index, std::int32_t value,
                    const OutOfRangeValue* problem) {
    std::fprintf(out, "%d\t%s\t%d", index, NameOf(table, index).c_str(), value);
    if (problem != nullptr) {
        std::fprintf(out, "\tout of range %d to %d", problem->minimum, problem->maximum);
    }
    std::fprintf(out, "\n");
}

// The parameters, each with its value from `valueOf`, as read-all, get and
// show print them: line by line, or as the JSON result. A value listed in
// `problems` (in index order) is marked with the range it lies outside.
template <typename ValueOf>
Json PrintParameters(const CCameraUnit& camera, std::FILE* out, const std::vector<int>& indices,
                     bool asJson, ValueOf valueOf,
                     const std::vector<OutOfRangeValue>& problems = {}) {
    // A linear search of the flagged values; null means the value is printed unmarked.
    const auto problemOf = [&problems](int index) -> const OutOfRangeValue* {
        for (const OutOfRangeValue& problem : problems) {
            if (problem.index == index) {
                return &problem;
            }
        }
        return nullptr;
    };
    // Plain output prints lines and returns a null result. JSON output prints nothing and returns
    // {"model", "parameters"} for the caller.
    if (!asJson) {
        for (int index : indices) {
            PrintParameter(camera, out, index, valueOf(index), problemOf(index));
        }
        return {};
    }
    Json parameters = Json::array();
    for (int index : indices) {
        parameters.push_back(
            ParameterJson(camera, camera.Model(), index, valueOf(index), problemOf(index)));
    }
    return {{"model", ModelDisplayName(camera.Model())}, {"parameters", parameters}};
}

// The parameters whose row carries `flag`, in index order.
std::vector<int> ParametersWith(const CParamTable& table, std::uint8_t flag) {
    std::vector<int> indices;
    for (int index = 0; index < kParamCount; ++index) {
        if (table.Entry(index).flags & flag) {
            indices.push_back(index);
        }
    }
    return indices;
}

// Every index from 0 to kParamCount - 1, which show prints whatever their flags.
std::vector<int> AllParameters() {
    std::vector<int> indices;
    for (int index = 0; index < kParamCount; ++index) {
        indices.push_back(index);
    }
    return indices;
}

// The camera unit has already shown the failure; only its error code is carried on.
CommandOutcome CameraFailed(const CCameraUnit& camera) {
    return CommandOutcome::Failed(kExitFailed, camera.LastError());
}

// The camera unit's read-all or write-all, which shows its own failure; on a
// terminal its progress reports draw a bar on standard error.
CommandOutcome EveryParameter(CCameraUnit& camera, bool write, const char* label,
                              bool progress) {
    // Only a StderrNotifier draws the progress bar. With any other current notifier the cast
    // yields null and both progress calls are skipped.
    auto* notifier = dynamic_cast<StderrNotifier*>(&CurrentNotifier());
    // The count of rows the operation covers serves as the bar's total and as write-all's
    // "written" count.
    const auto total = ParametersWith(camera, write ? kParamWriteAll : kParamReadable).size();
    if (notifier) {
        notifier->BeginProgress(label, static_cast<int>(total), progress);
    }
    const int result = write ? camera.WriteAllParameters() : camera.ReadAllParameters();
    if (notifier) {
        notifier->EndProgress();
    }
    // A negative result from the camera unit means failure; its error text was shown by the unit
    // itself.
    if (result < 0) {
        return CameraFailed(camera);
    }
    // read-all's result is null here because RunCommand prints the values afterwards.
    return {kExitDone, 0,
            write ? Json{{"model", ModelDisplayName(camera.Model())}, {"written", total}} : Json()};
}

// Vendor, model, serial number and version, aligned or as the JSON result.
Json PrintIdentity(const CCameraUnit& camera, std::FILE* out, bool asJson) {
    // The stored model name is matched against the known models. The JSON number is -1 when no
    // model matches.
    const int modelIndex = MatchModelName(StoredModelName(camera));
    const struct {
        const char* key;
        const char* label;
        std::string text;
    } fields[] = {
        {"vendor", "vendor ", StoredIdentityText(camera, Param::VendorName, 8)},
        {"model", "model  ", StoredIdentityText(camera, Param::ModelName, 8)},
        {"index", "index  ", std::to_string(modelIndex)},
        {"serial", "serial ", StoredIdentityText(camera, Param::SerialNumber, 4)},
        {"version", "version", StoredIdentityText(camera, Param::Version, 2)},
    };
    if (!asJson) {
        for (const auto& field : fields) {
            std::fprintf(out, "%s %s\n", field.label, field.text.c_str());
        }
        return {};
    }
    Json json = Json::object();
    for (const auto& field : fields) {
        // The model index is a number (-1 when the name matches no model).
        if (&field == &fields[2]) {
            json[field.key] = modelIndex;
        } else {
            json[field.key] = field.text;
        }
    }
    return json;
}

// The file as the audit log names it, wherever vrqctl was started.
std::string AbsolutePath(const std::string& path) {
    // This overload of absolute reports errors through the error code instead of throwing, and an
    // empty result falls back to the path as typed.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

// A full write's outcome after its read-back: the written count stays the
// result; a value the camera does not hold is a failure (kExitDiffers).
CommandOutcome FinishWrite(CCameraUnit& camera, CommandOutcome written, const Command& command) {
    // The read-back runs with the write's status even when the write failed, and a failed write
    // then returns its own outcome unchanged.
    const int status = FinishFullWrite(camera, written.status, command.verify, command.progress);
    if (!written.Ok()) {
        return written;
    }
    // A value read back different from what was written gives kExitDiffers with kCodeNotHeld.
    // Because the code is nonzero, Ok() reports this as a failure, not as a diff result.
    if (status == kExitDiffers) {
        return CommandOutcome::Failed(status, kCodeNotHeld);
    }
    if (status != kExitDone) {
        return CommandOutcome::Failed(status, camera.LastError());
    }
    return written;
}

// All parameters are read first; a failed read stops the save before any file is touched.
CommandOutcome Save(CCameraUnit& camera, const std::string& path, bool progress) {
    if (CommandOutcome read = EveryParameter(camera, false, "save", progress); !read.Ok()) {
        return read;
    }
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        // Values are taken in stored form (true), the same form that load passes back through
        // SetValue.
        values.push_back(camera.GetValue(index, true));
    }
    if (const Result<void> saved = FileIo::WriteFileAtomically(path, SettingsFile::Encode(values));
        !saved) {
        // The write error is shown through the current notifier and reported as kCodeFile.
        CurrentNotifier().ShowError(saved.error(), {});
        return CommandOutcome::Failed(kExitFailed, kCodeFile);
    }
    return {kExitDone, 0, {{"model", ModelDisplayName(camera.Model())}, {"file", path}}};
}

// The settings in the order given; the first failure stops the rest, and
// what was written and what was not is named.
CommandOutcome Set(CCameraUnit& camera, const std::vector<Setting>& settings, bool asJson) {
    Json written = Json::array();
    for (std::size_t done = 0; done < settings.size(); ++done) {
        const Setting& setting = settings[done];
        if (camera.WriteParameter(setting.index, setting.value) >= 0) {
            written.push_back(ParameterJson(camera, camera.Model(), setting.index, setting.value));
            continue;
        }
        // Example with three settings where the second fails: written holds the first; not_written
        // holds the second and third, the failing one included.
        Json names = {{"written", Json::array()}, {"not_written", Json::array()}};
        for (std::size_t i = 0; i < settings.size(); ++i) {
            names[i < done ? "written" : "not_written"].push_back(
                NameOf(camera, settings[i].index));
        }
        // The stderr summary appears only when more than one setting was asked for. A single
        // setting's failure needs no list.
        if (settings.size() > 1) {
            const auto list = [&names](const char* key) {
                std::string text;
                for (const Json& name : names[key]) {
                    text += (text.empty() ? "" : ", ") + name.get<std::string>();
                }
                return text.empty() ? std::string("nothing") : text;
            };
            std::fprintf(stderr, "vrqctl: set stopped: written: %s; not written: %s\n",
                         list("written").c_str(), list("not_written").c_str());
        }
        // The written and not_written names travel as the error object's details.
        return CommandOutcome::Failed(kExitFailed, camera.LastError(), std::move(names));
    }
    if (!asJson) {
        return {};
    }
    return {kExitDone, 0, {{"model", ModelDisplayName(camera.Model())}, {"written", written}}};
}

CommandOutcome Get(CCameraUnit& camera, const Command& command, std::FILE* out) {
    // Every read completes before anything is printed, so a failure leaves no partial output.
    for (int index : command.indices) {
        if (camera.ReadParameter(index) < 0) {
            return CameraFailed(camera);
        }
    }
    const auto valueOf = [&camera](int index) { return camera.GetValue(index, false); };
    // One value alone, as a script takes it into a variable.
    if (command.indices.size() == 1 && !command.json) {
        // A single value without --json is printed as a bare number, as a script takes it into a
        // variable.
        std::fprintf(out, "%d\n", valueOf(command.indices.front()));
        return {};
    }
    return {kExitDone, 0, PrintParameters(camera, out, command.indices, command.json, valueOf)};
}

// The camera unit shows failures of the parameter operations itself; the raw
// ones are the link's own and are shown here.
CommandOutcome Raw(CCameraUnit& camera, const Command& command, std::FILE* out) {
    Json result = {{"sent", command.text}};
    if (!command.readReply) {
        // Without --read the text is only sent, and the JSON result echoes it under "sent".
        if (camera.SendMessage(command.text) < 0) {
            camera.ShowLastError();
            return CameraFailed(camera);
        }
        return {kExitDone, 0, command.json ? result : Json()};
    }
    // The reply buffer starts zeroed, so it reads as an empty string unless SendReceiveMessage
    // writes into it.
    char reply[CSerialLink::kMaxMessageLength + 6] = {};
    if (camera.SendReceiveMessage(command.text, reply) < 0) {
        camera.ShowLastError();
        return CameraFailed(camera);
    }
    if (!command.json) {
        std::fprintf(out, "%s\n", reply);
        return {};
    }
    result["reply"] = reply;
    return {kExitDone, 0, result};
}

} // namespace

// words must hold at least the command word, since words[0] is read unchecked.
int PrepareCommand(const std::vector<std::string>& words, bool json, Command& command) {
    const VerbEntry* entry = nullptr;
    for (const VerbEntry& candidate : kVerbs) {
        if (words[0] == candidate.word) {
            entry = &candidate;
        }
    }
    if (!entry) {
        return Refuse("unknown command '" + words[0] + "'");
    }
    // The command is reset before it is filled, so nothing from an earlier command, such as a
    // batch line's, carries over.
    command = Command{};
    command.verb = entry->verb;
    command.json = json;
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    if (command.verb == Command::Verb::Raw) {
        return PrepareRaw(arguments, entry->synopsis, command);
    }
    if (arguments.size() < entry->minimumArguments) {
        return Refuse(std::string(entry->word) + ": an argument is missing", entry->synopsis);
    }
    if (arguments.size() > entry->maximumArguments) {
        // The first surplus argument is named, with a hint when it looks like an option placed
        // after the command.
        const std::string& extra = arguments[entry->maximumArguments];
        return Refuse(std::string(entry->word) + ": unexpected argument '" + extra + "'" +
                          (extra.rfind('-', 0) == 0 ? " (options go before the command)" : ""),
                      entry->synopsis);
    }
    switch (command.verb) {
    case Command::Verb::Get:
        return PrepareGet(arguments, entry->synopsis, command);
    case Command::Verb::Set:
        return PrepareSet(arguments, entry->synopsis, command);
    case Command::Verb::Save:
    case Command::Verb::Load:
    case Command::Verb::Show:
    case Command::Verb::Diff:
        // save reads no file before it runs, and diff DIR/ reads each camera's file later, so only
        // load, show and diff FILE read their file here.
        command.path = arguments[0];
        // The files of diff DIR/ are read camera by camera.
        return command.verb == Command::Verb::Save ||
                       (command.verb == Command::Verb::Diff && NamesAFolder(command.path))
                   ? kExitDone
                   : PrepareFile(command);
    default:
        return kExitDone;
    }
}

// Dispatches on the verb. The plain result goes to `out`, the JSON result comes back in the
// outcome.
CommandOutcome RunCommand(const Command& command, CCameraUnit& camera, std::FILE* out) {
    switch (command.verb) {
    case Command::Verb::ReadAll: {
        CommandOutcome read = EveryParameter(camera, false, "read-all", command.progress);
        if (!read.Ok()) {
            return read;
        }
        return {kExitDone, 0,
                PrintParameters(camera, out, ParametersWith(camera, kParamReadable), command.json,
                                [&camera](int index) { return camera.GetValue(index, false); })};
    }
    case Command::Verb::WriteAll:
        return FinishWrite(camera, EveryParameter(camera, true, "write-all", command.progress),
                           command);
    case Command::Verb::Identity:
        // identity reads every parameter without a progress bar, then prints the stored identity
        // fields.
        if (camera.ReadAllParameters() < 0) {
            return CameraFailed(camera);
        }
        return {kExitDone, 0, PrintIdentity(camera, out, command.json)};
    case Command::Verb::Get:
        return Get(camera, command, out);
    case Command::Verb::Set:
        return Set(camera, command.settings, command.json);
    case Command::Verb::Save:
        return Save(camera, command.path, command.progress);
    case Command::Verb::Load: {
        // As the application loads a file: every value is stored, the
        // write-all then sends those that a full write carries.
        for (int index = 0; index < kParamCount; ++index) {
            // command.values holds kParamCount entries, filled by PrepareFile; each entry is
            // stored in stored form before the write-all sends the ones a full write carries.
            camera.SetValue(index, command.values[static_cast<std::size_t>(index)], true);
        }
        // The absolute path and the hash are noted before the write, for the audit log.
        camera.NoteLoadedFile(AbsolutePath(command.path), command.fileSha256);
        CommandOutcome loaded =
            FinishWrite(camera, EveryParameter(camera, true, "load", command.progress), command);
        if (loaded.Ok() && command.json) {
            loaded.result["file"] = command.path;
        }
        return loaded;
    }
    case Command::Verb::Show:
        // A value that load would refuse is marked with the range it left.
        return {kExitDone, 0,
                PrintParameters(
                    camera, out, AllParameters(), command.json,
                    [&command, &camera](int index) {
                        // show touches no camera: each file value is only converted by ToInternal
                        // and printed.
                        return camera.ToInternal(index,
                                                 command.values[static_cast<std::size_t>(index)]);
                    },
                    FindOutOfRangeValues(camera, command.values))};
    case Command::Verb::Raw:
        return Raw(camera, command, out);
    case Command::Verb::Ports:
        // ports lists the system's ports and needs no open camera.
        if (command.json) {
            return {kExitDone, 0, PortsJson()};
        }
        std::fputs(PortsText().c_str(), out);
        return {};
    case Command::Verb::Diff:
        return RunDiff(command, camera, out);
    case Command::Verb::Batch:
        // batch is not carried out here; it falls through to a kCodeSystem failure, as would any
        // verb the switch does not handle.
        break;
    }
    return CommandOutcome::Failed(kExitFailed, kCodeSystem);
}
