// vrqctl: the camera's register traffic from a terminal, over the same core as
// the desktop application.
//
//   vrqctl [--model N] [--com N] [--baud B] [--library PATH] [--simulate] [--verbose]
//          COMMAND [ARGUMENTS]
//
// Exit status: 0 done, 1 the camera or a file failed (the reason is on
// standard error), 2 the command line is wrong.
#include "camera_model.h"
#include "camera_unit.h"
#include "file_io.h"
#include "pty_camera.h"
#include "settings_file.h"
#include "stderr_notifier.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: vrqctl [options] COMMAND [ARGUMENTS]\n"
    "options:\n"
    "  --model N       camera model 0-6 (default 0):\n"
    "                  0 VR-Q410PLK/SLK  1 VR-Q57PLK/SLK  2 VR-Q21PLK/SLK  3 VR-Q26PLK/SLK\n"
    "                  4 VR-Q440PLK/SLK  5 VR-Q23PLK/SLK  6 VR-QM21PLK/SLK\n"
    "  --com N         COM port 1-10 (default 1); its device is $VRQ_COM<N>, else /dev/ttyS<N-1>\n"
    "  --baud B        9600, 19200 or 38400 (default 9600)\n"
    "  --library PATH  use a Camera Link serial library instead of a COM port\n"
    "  --simulate      start the built-in camera simulator and talk to it as COM 1\n"
    "  --verbose       show progress texts\n"
    "commands:\n"
    "  read-all              read every readable parameter and print it\n"
    "  write-all             write every parameter of a full write (model defaults)\n"
    "  read INDEX            read one parameter\n"
    "  write INDEX VALUE     write one parameter\n"
    "  identity              read and print vendor, model, serial number and version\n"
    "  save FILE             read every parameter, then save them as a settings file\n"
    "  load FILE             load a settings file and write it to the camera\n"
    "  send TEXT             send one raw message (up to 22 characters)\n"
    "  query TEXT            send one raw message and print the camera's reply\n";

struct Options {
    int model = 0;
    int port = 1;
    int baud = 9600;
    std::optional<std::string> library;
    bool simulate = false;
    bool verbose = false;
    std::vector<std::string> command;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "vrqctl: %s\n%s", message.c_str(), kUsage);
    return 2;
}

std::optional<int> ParseInt(const std::string& text, int minimum, int maximum) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0' || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Returns an error text, or the empty text when the options are good.
std::string ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--model" || arg == "--com" || arg == "--baud") {
            const auto text = value();
            if (!text)
                return arg + " needs a value";
            const int low = arg == "--com" ? 1 : 0;
            const int high = arg == "--model" ? kModelCount - 1 : (arg == "--com" ? 10 : 38400);
            const auto number = ParseInt(*text, low, high);
            if (!number ||
                (arg == "--baud" && *number != 9600 && *number != 19200 && *number != 38400)) {
                return "bad value for " + arg + ": " + *text;
            }
            (arg == "--model" ? options.model
             : arg == "--com" ? options.port
                              : options.baud) = *number;
        } else if (arg == "--library") {
            const auto text = value();
            if (!text)
                return "--library needs a path";
            options.library = *text;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            return "help";
        } else if (!arg.empty() && arg[0] == '-' && options.command.empty()) {
            return "unknown option " + arg;
        } else {
            options.command.push_back(arg);
        }
    }
    if (options.simulate && options.library) {
        return "--simulate and --library exclude each other";
    }
    return options.command.empty() ? "no command given" : "";
}

std::string NameOf(int index) {
    std::string name;
    theCamera.GetName(index, name);
    return name;
}

void PrintParameter(int index) {
    std::printf("%3d  %-22s %d\n", index, NameOf(index).c_str(), theCamera.GetValue(index, false));
}

// Two characters per parameter, the first in the low byte; a zero byte ends the text.
std::string IdentityText(int first, int count) {
    std::string text;
    for (int index = first; index < first + count; ++index) {
        const int value = theCamera.GetValue(index, false);
        for (int shift : {0, 8}) {
            const char c = static_cast<char>((value >> shift) & 0xFF);
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    }
    return text;
}

int RunCommand(const std::vector<std::string>& command) {
    const std::string& verb = command[0];
    const auto arguments = command.size() - 1;
    const auto needs = [&](std::size_t count) {
        return arguments == count
                   ? 0
                   : UsageError(verb + " takes " + std::to_string(count) + " argument(s)");
    };
    if (verb == "read-all" || verb == "identity" || verb == "write-all") {
        if (int bad = needs(0))
            return bad;
        if (verb == "write-all")
            return theCamera.WriteAllParameters() < 0 ? 1 : 0;
        if (theCamera.ReadAllParameters() < 0)
            return 1;
        if (verb == "identity") {
            std::printf("vendor  %s\nmodel   %s\nserial  %s\nversion %s\n",
                        IdentityText(Param::VendorName, 8).c_str(),
                        IdentityText(Param::ModelName, 8).c_str(),
                        IdentityText(Param::SerialNumber, 4).c_str(),
                        IdentityText(Param::Version, 2).c_str());
            return 0;
        }
        for (int index = 0; index < kParamCount; ++index) {
            if (theCamera.Entry(index).flags & kParamReadable)
                PrintParameter(index);
        }
        return 0;
    }
    if (verb == "read" || verb == "write") {
        if (int bad = needs(verb == "read" ? 1 : 2))
            return bad;
        const auto index = ParseInt(command[1], 0, kParamCount - 1);
        if (!index)
            return UsageError("bad parameter index: " + command[1]);
        if (verb == "read") {
            if (!(theCamera.Entry(*index).flags & kParamReadable)) {
                std::fprintf(stderr, "vrqctl: parameter %d cannot be read from the camera\n",
                             *index);
                return 1;
            }
            if (theCamera.ReadParameter(*index) < 0)
                return 1;
            PrintParameter(*index);
            return 0;
        }
        const auto value = ParseInt(command[2], theCamera.GetMinimum(*index, true),
                                    theCamera.GetMaximum(*index, true));
        if (!value) {
            return UsageError("value for parameter " + command[1] + " must be " +
                              std::to_string(theCamera.GetMinimum(*index, true)) + " to " +
                              std::to_string(theCamera.GetMaximum(*index, true)));
        }
        return theCamera.WriteParameter(*index, *value) < 0 ? 1 : 0;
    }
    if (verb == "save" || verb == "load") {
        if (int bad = needs(1))
            return bad;
        std::string error;
        if (verb == "save") {
            if (theCamera.ReadAllParameters() < 0)
                return 1;
            std::vector<std::int32_t> values;
            for (int index = 0; index < kParamCount; ++index)
                values.push_back(theCamera.GetValue(index, true));
            if (!FileIo::WriteFileAtomically(command[1], SettingsFile::Encode(values), error)) {
                std::fprintf(stderr, "vrqctl: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        std::vector<std::uint8_t> bytes;
        if (!FileIo::ReadFile(command[1], SettingsFile::kMaxFileSize, bytes, error)) {
            std::fprintf(stderr, "vrqctl: %s\n", error.c_str());
            return 1;
        }
        const SettingsFile::Contents contents = SettingsFile::Decode(bytes.data(), bytes.size());
        if (contents.status != SettingsFile::Status::Ok) {
            std::fprintf(stderr, "vrqctl: %s: %s Nothing was written.\n", command[1].c_str(),
                         contents.problem.c_str());
            return 1;
        }
        for (int index = 0; index < kParamCount; ++index) {
            theCamera.SetValue(index, contents.values[static_cast<std::size_t>(index)], true);
        }
        return theCamera.WriteAllParameters() < 0 ? 1 : 0;
    }
    if (verb == "send" || verb == "query") {
        if (int bad = needs(1))
            return bad;
        if (verb == "send") {
            if (theCamera.Send(command[1].c_str()) < 0) {
                theCamera.ShowLastError();
                return 1;
            }
            return 0;
        }
        char reply[28] = {};
        if (theCamera.SendReceive(command[1].c_str(), reply) < 0) {
            theCamera.ShowLastError();
            return 1;
        }
        std::printf("%s\n", reply);
        return 0;
    }
    return UsageError("unknown command " + verb);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) {
        if (problem == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return UsageError(problem);
    }
    StderrNotifier notifier(options.verbose);
    InstallNotifier(&notifier);

    CameraModel = options.model;
    theCamera.BuildTable();
    for (int index = 0; index < kParamCount; ++index)
        theCamera.ResetValue(index);

    std::unique_ptr<PtyCamera> simulator;
    if (options.simulate) {
        try {
            simulator = std::make_unique<PtyCamera>(options.model);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vrqctl: cannot start the camera simulator: %s\n", e.what());
            return 1;
        }
        std::fprintf(stderr, "vrqctl: simulated %s on %s as COM1\n",
                     ModelDisplayName(options.model).c_str(), simulator->SlavePath().c_str());
        options.port = 1;
        setenv("VRQ_COM1", simulator->SlavePath().c_str(), 1);
    }
    const int opened = options.library ? theCamera.OpenLibraryLink(*options.library)
                                       : theCamera.OpenComLink(options.port, options.baud);
    if (opened < 0) {
        return 1;
    }
    const int status = RunCommand(options.command);
    theCamera.Close();
    InstallNotifier(nullptr);
    return status;
}
