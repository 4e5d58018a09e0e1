#include "commands.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "diff_command.h"
#include "file_io.h"
#include "file_value_ranges.h"
#include "json_writer.h"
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
#include <optional>

namespace {

struct VerbEntry {
    const char* word;
    Command::Verb verb;
    std::size_t arguments;
    const char* synopsis;
    bool json; // has a JSON form of its output
};

constexpr VerbEntry kVerbs[] = {
    {"read-all", Command::Verb::ReadAll, 0, "read-all", true},
    {"write-all", Command::Verb::WriteAll, 0, "write-all", false},
    {"identity", Command::Verb::Identity, 0, "identity", true},
    {"get", Command::Verb::Get, 1, "get PARAMETER", true},
    {"set", Command::Verb::Set, 2, "set PARAMETER VALUE", false},
    {"save", Command::Verb::Save, 1, "save FILE", false},
    {"load", Command::Verb::Load, 1, "load FILE", false},
    {"show", Command::Verb::Show, 1, "show FILE", true},
    {"raw", Command::Verb::Raw, 1, "raw [--read] TEXT", false},
    {"ports", Command::Verb::Ports, 0, "ports", true},
    {"diff", Command::Verb::Diff, 1, "diff FILE | diff DIR/", true},
};

std::string NameOf(int index) {
    std::string name;
    theCamera.GetName(index, name);
    return name;
}

// "parameter 1 (SHUTTER SPEED)", or without the name where the table has none.
std::string Describe(int index) {
    const std::string name = NameOf(index);
    const std::string described = "parameter " + std::to_string(index);
    if (name.empty()) {
        return described;
    }
    return described + (name.front() == '(' ? " " + name : " (" + name + ")");
}

// The names are ASCII, so a byte-wise fold is enough.
std::string Folded(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The index that `text` names; nothing, with the reason in `problem`, when it
// names no parameter or several.
std::optional<int> FindParameter(const std::string& text, std::string& problem) {
    if (!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos) {
        const auto index = ParseDecimal(text, 0, kParamCount - 1);
        if (!index) {
            problem = "there is no parameter " + text + "; the indices run from 0 to " +
                      std::to_string(kParamCount - 1);
        }
        return index;
    }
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
        return UsageError("raw: unknown option '" + arguments[at] + "'", synopsis);
    }
    if (arguments.size() != at + 1) {
        return UsageError(arguments.size() <= at
                              ? "raw: the message text is missing"
                              : "raw: unexpected argument '" + arguments[at + 1] +
                                    "' (quote a text with blanks)",
                          synopsis);
    }
    command.text = arguments[at];
    if (const std::string problem = RawTextProblem(command.text); !problem.empty()) {
        return UsageError("raw: " + problem, synopsis);
    }
    return kExitDone;
}

int PrepareParameter(const std::vector<std::string>& arguments, const char* synopsis,
                     Command& command) {
    std::string problem;
    const auto index = FindParameter(arguments[0], problem);
    if (!index) {
        return UsageError(problem, synopsis);
    }
    command.index = *index;
    const ParamEntry& row = theCamera.Entry(*index);
    if (command.verb == Command::Verb::Get) {
        if (!(row.flags & kParamReadable)) {
            return UsageError(Describe(*index) + " cannot be read from the camera", synopsis);
        }
        return kExitDone;
    }
    if (row.writeCommand == 0) {
        return UsageError(Describe(*index) + " cannot be written to the camera", synopsis);
    }
    const int minimum = theCamera.GetMinimum(*index, true);
    const int maximum = theCamera.GetMaximum(*index, true);
    const auto value = ParseDecimal(arguments[1], INT_MIN, INT_MAX);
    if (!value) {
        return UsageError("'" + arguments[1] + "' is no decimal number", synopsis);
    }
    // A value outside the range would be cut to the register's bytes on the
    // wire and reach the camera as some other value.
    if (*value < minimum || *value > maximum) {
        return UsageError(Describe(*index) + " takes " + std::to_string(minimum) + " to " +
                              std::to_string(maximum) + ", not " + arguments[1],
                          synopsis);
    }
    command.value = *value;
    return kExitDone;
}

// Reads and decodes the settings file, all or nothing.
int PrepareFile(Command& command) {
    const Result<SettingsInput, SettingsInputError> input = ReadSettingsInput(command.path);
    if (!input) {
        std::fprintf(stderr, "vrqctl: %s%s\n", input.error().problem.c_str(),
                     input.error().damaged && command.verb == Command::Verb::Load
                         ? " Nothing was written."
                         : "");
        return kExitFailed;
    }
    // A value outside its range would reach the camera as no control of the
    // application could set it: such a file is not loaded at all.
    if (command.verb == Command::Verb::Load) {
        if (const auto problems = FindOutOfRangeValues(theCamera, input->values);
            !problems.empty()) {
            std::string named = DescribeOutOfRange(theCamera, problems.front());
            if (problems.size() > 1) {
                named += " (and " + std::to_string(problems.size() - 1) + " more)";
            }
            std::fprintf(stderr, "vrqctl: %s: %s. Nothing was written.\n", command.path.c_str(),
                         named.c_str());
            return kExitFailed;
        }
    }
    command.values = input->values;
    command.fileSha256 = input->sha256;
    return kExitDone;
}

void PrintParameter(std::FILE* out, int index, std::int32_t value, const OutOfRangeValue* problem) {
    std::fprintf(out, "%d\t%s\t%d", index, NameOf(index).c_str(), value);
    if (problem != nullptr) {
        std::fprintf(out, "\tout of range %d to %d", problem->minimum, problem->maximum);
    }
    std::fprintf(out, "\n");
}

void PrintJson(std::FILE* out, const JsonWriter& json) {
    std::fputs(json.Text().c_str(), out);
    std::fputc('\n', out);
}

// The parameters, each with its value from `valueOf`, as read-all and show
// print them: line by line, or as one JSON document. A value listed in
// `problems` (in index order) is marked with the range it lies outside.
template <typename ValueOf>
void PrintParameters(const CCameraUnit& camera, std::FILE* out, const std::vector<int>& indices,
                     bool asJson, ValueOf valueOf,
                     const std::vector<OutOfRangeValue>& problems = {}) {
    auto problem = problems.begin();
    const auto problemOf = [&](int index) -> const OutOfRangeValue* {
        while (problem != problems.end() && problem->index < index) {
            ++problem;
        }
        return problem != problems.end() && problem->index == index ? &*problem : nullptr;
    };
    if (!asJson) {
        for (int index : indices) {
            PrintParameter(out, index, valueOf(index), problemOf(index));
        }
        return;
    }
    JsonWriter json;
    json.BeginObject().Key("model").String(ModelDisplayName(CameraModel));
    json.Key("parameters").BeginArray();
    for (int index : indices) {
        WriteParameterJson(json, camera, CameraModel, index, valueOf(index), problemOf(index));
    }
    PrintJson(out, json.EndArray().EndObject());
}

// The parameters whose row carries `flag`, in index order.
std::vector<int> ParametersWith(std::uint8_t flag) {
    std::vector<int> indices;
    for (int index = 0; index < kParamCount; ++index) {
        if (theCamera.Entry(index).flags & flag) {
            indices.push_back(index);
        }
    }
    return indices;
}

std::vector<int> AllParameters() {
    std::vector<int> indices;
    for (int index = 0; index < kParamCount; ++index) {
        indices.push_back(index);
    }
    return indices;
}

// The camera unit's read-all or write-all, which shows its own failure; on a
// terminal its progress reports draw a bar on standard error.
int EveryParameter(CCameraUnit& camera, bool write, const char* label, bool progress) {
    auto* notifier = dynamic_cast<StderrNotifier*>(&CurrentNotifier());
    if (notifier) {
        const auto total = ParametersWith(write ? kParamWriteAll : kParamReadable).size();
        notifier->BeginProgress(label, static_cast<int>(total), progress);
    }
    const int result = write ? camera.WriteAllParameters() : camera.ReadAllParameters();
    if (notifier) {
        notifier->EndProgress();
    }
    return result < 0 ? kExitFailed : kExitDone;
}

// Two characters per parameter, the first in the low byte; a zero byte ends the text.
std::string IdentityText(const CCameraUnit& camera, int first, int count) {
    std::string text;
    for (int index = first; index < first + count; ++index) {
        const int value = camera.GetValue(index, false);
        for (int shift : {0, 8}) {
            const char c = static_cast<char>((value >> shift) & 0xFF);
            if (c == '\0') {
                return text;
            }
            text.push_back(c);
        }
    }
    return text;
}

// Vendor, model, serial number and version, aligned or as one JSON object.
void PrintIdentity(const CCameraUnit& camera, std::FILE* out, bool asJson) {
    const int modelIndex = MatchModelName(StoredModelName(camera));
    const struct {
        const char* key;
        const char* label;
        std::string text;
    } fields[] = {
        {"vendor", "vendor ", IdentityText(camera, Param::VendorName, 8)},
        {"model", "model  ", IdentityText(camera, Param::ModelName, 8)},
        {"index", "index  ", std::to_string(modelIndex)},
        {"serial", "serial ", IdentityText(camera, Param::SerialNumber, 4)},
        {"version", "version", IdentityText(camera, Param::Version, 2)},
    };
    if (!asJson) {
        for (const auto& field : fields) {
            std::fprintf(out, "%s %s\n", field.label, field.text.c_str());
        }
        return;
    }
    JsonWriter json;
    json.BeginObject();
    for (const auto& field : fields) {
        // The model index is a number (-1 when the name matches no model).
        if (&field == &fields[2]) {
            json.Key(field.key).Integer(modelIndex);
        } else {
            json.Key(field.key).String(field.text);
        }
    }
    PrintJson(out, json.EndObject());
}

// The file as the audit log names it, wherever vrqctl was started.
std::string AbsolutePath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

int Failed(int result) {
    return result < 0 ? kExitFailed : kExitDone;
}

// The camera unit shows failures of the parameter operations itself; the raw
// ones are the link's own and are shown here.
int RawFailed(const CCameraUnit& camera, int result) {
    if (result < 0) {
        camera.ShowLastError();
        return kExitFailed;
    }
    return kExitDone;
}

int Save(CCameraUnit& camera, const std::string& path, bool progress) {
    if (EveryParameter(camera, false, "save", progress) != kExitDone) {
        return kExitFailed;
    }
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        values.push_back(camera.GetValue(index, true));
    }
    if (const Result<void> saved = FileIo::WriteFileAtomically(path, SettingsFile::Encode(values));
        !saved) {
        CurrentNotifier().ShowError(saved.error(), {});
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

int PrepareCommand(const std::vector<std::string>& words, bool json, Command& command) {
    const VerbEntry* entry = nullptr;
    for (const VerbEntry& candidate : kVerbs) {
        if (words[0] == candidate.word) {
            entry = &candidate;
        }
    }
    if (!entry) {
        return UsageError("unknown command '" + words[0] + "'");
    }
    command = Command{};
    command.verb = entry->verb;
    if (json && !entry->json) {
        return UsageError(std::string(entry->word) + " has no --json output", entry->synopsis);
    }
    command.json = json;
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    if (command.verb == Command::Verb::Raw) {
        return PrepareRaw(arguments, entry->synopsis, command);
    }
    if (arguments.size() < entry->arguments) {
        return UsageError(std::string(entry->word) + ": an argument is missing", entry->synopsis);
    }
    if (arguments.size() > entry->arguments) {
        const std::string& extra = arguments[entry->arguments];
        return UsageError(std::string(entry->word) + ": unexpected argument '" + extra + "'" +
                              (extra.rfind('-', 0) == 0 ? " (options go before the command)" : ""),
                          entry->synopsis);
    }
    switch (command.verb) {
    case Command::Verb::Get:
    case Command::Verb::Set:
        return PrepareParameter(arguments, entry->synopsis, command);
    case Command::Verb::Save:
    case Command::Verb::Load:
    case Command::Verb::Show:
    case Command::Verb::Diff:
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

int RunCommand(const Command& command, CCameraUnit& camera, std::FILE* out) {
    switch (command.verb) {
    case Command::Verb::ReadAll:
        if (EveryParameter(camera, false, "read-all", command.progress) != kExitDone) {
            return kExitFailed;
        }
        PrintParameters(camera, out, ParametersWith(kParamReadable), command.json,
                        [&camera](int index) { return camera.GetValue(index, false); });
        return kExitDone;
    case Command::Verb::WriteAll:
        return FinishFullWrite(camera, EveryParameter(camera, true, "write-all", command.progress),
                               command.verify, command.progress);
    case Command::Verb::Identity:
        if (camera.ReadAllParameters() < 0) {
            return kExitFailed;
        }
        PrintIdentity(camera, out, command.json);
        return kExitDone;
    case Command::Verb::Get:
        if (camera.ReadParameter(command.index) < 0) {
            return kExitFailed;
        }
        if (command.json) {
            JsonWriter json;
            WriteParameterJson(json, camera, CameraModel, command.index,
                               camera.GetValue(command.index, false));
            PrintJson(out, json);
        } else {
            std::fprintf(out, "%d\n", camera.GetValue(command.index, false));
        }
        return kExitDone;
    case Command::Verb::Set:
        return Failed(camera.WriteParameter(command.index, command.value));
    case Command::Verb::Save:
        return Save(camera, command.path, command.progress);
    case Command::Verb::Load:
        // As the application loads a file: every value is stored, the
        // write-all then sends those that a full write carries.
        for (int index = 0; index < kParamCount; ++index) {
            camera.SetValue(index, command.values[static_cast<std::size_t>(index)], true);
        }
        camera.NoteLoadedFile(AbsolutePath(command.path), command.fileSha256);
        return FinishFullWrite(camera, EveryParameter(camera, true, "load", command.progress),
                               command.verify, command.progress);
    case Command::Verb::Show: {
        // A value that load would refuse is marked with the range it left.
        PrintParameters(
            camera, out, AllParameters(), command.json,
            [&command, &camera](int index) {
                return camera.ToInternal(index, command.values[static_cast<std::size_t>(index)]);
            },
            FindOutOfRangeValues(camera, command.values));
        return kExitDone;
    }
    case Command::Verb::Raw: {
        if (!command.readReply) {
            return RawFailed(camera, camera.SendMessage(command.text));
        }
        char reply[CSerialLink::kMaxMessageLength + 6] = {};
        if (RawFailed(camera, camera.SendReceiveMessage(command.text, reply)) != kExitDone) {
            return kExitFailed;
        }
        std::fprintf(out, "%s\n", reply);
        return kExitDone;
    }
    case Command::Verb::Ports:
        std::fputs(PortsReport(command.json).c_str(), stdout);
        return kExitDone;
    case Command::Verb::Diff:
        return RunDiff(command, camera, out);
    }
    return kExitFailed;
}
