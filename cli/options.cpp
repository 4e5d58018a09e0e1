/*
 * Turns the command line into Options and builds the help and usage texts. A CLI::App is given one
 * check for each valued option. Each check writes into Options and returns text saying what is
 * wrong. Parsing stops the options at the command word. After parsing, --help and --version skip
 * every other check. Any problem the checks found is reported next, and only then the checks that
 * need several options at once. ForDevice narrows the parsed options to one camera for many-camera
 * runs. A file-level flag, set by a QuietUsageErrors guard, silences UsageError while command
 * lines are tried against several models.
 */
#include "options.h"

#include "camera_model.h"
#include "command_line_policy.h"
#include "ports_file.h"

#include <cstdio>
#include <functional>

namespace {

// Heads the help text, and follows a message in UsageError when no synopsis is given.
constexpr const char* kUsageLine = "usage: vrqctl [OPTIONS] COMMAND [ARGUMENTS]";

// A printf format with exactly one %s, where HelpText puts the list of models; any literal percent
// sign added here would have to be written as %%.
const char* const kHelpBody =
    "Talks to VR-Q cameras over their serial lines, one command a run.\n"
    "\n"
    "Connection (one of --port, --com, --library, --simulate; default COM 1):\n"
    "  --port PATH     the serial device at PATH, for example /dev/ttyUSB0, or a\n"
    "                  serial line on the network: socket://HOST:PORT (raw TCP) or\n"
    "                  rfc2217://HOST:PORT (Telnet COM Port Control, sets the speed)\n"
    "  --com N         COM port 1-10: the device named by $VRQ_COM<N>, else by the\n"
    "                  profile's [Ports] entry COM<N> (as the desktop application\n"
    "                  maps it), else /dev/ttyS<N-1>; 'vrqctl ports' shows the map\n"
    "  --baud B        line speed of --port or --com: 9600, 19200 or 38400\n"
    "                  (default 9600)\n"
    "  --library PATH  the first port of a Camera Link serial library; a bare file\n"
    "                  name is looked up in the folders of $CLSERIALPATH, then on\n"
    "                  the loader's path (name.dll also as libname.so, name.so)\n"
    "  --simulate      a simulated camera inside vrqctl itself\n"
    "  --ports-file F  the devices listed in file F, one a line, as --port takes them\n"
    "                  (blank lines and lines starting with # are skipped)\n"
    "Many cameras: --port (with --ports-file), --com or --library, one kind a run,\n"
    "given several times; the command then runs on every camera at once, each\n"
    "result line starts with the camera's device, and the exit status is 0 only\n"
    "when every camera succeeded. save DIR/ saves one file per camera into DIR,\n"
    "named after the device; --json prints one answer a camera, a line each.\n"
    "\n"
    "Other options:\n"
    "  --model N|auto  camera model; auto (the default) reads the model name from\n"
    "                  the camera first and uses the model it names:\n"
    "%s"
    "  --verbose       show what is done on standard error\n"
    "  --json          print each camera's outcome as one JSON line, for every\n"
    "                  command: {\"device\", \"ok\", \"result\"} or {\"device\", \"ok\",\n"
    "                  \"error\": {\"code\", \"message\"}} (see vrqctl(1))\n"
    "  --trace         write every byte sent and received to standard error: time,\n"
    "                  TX or RX, hex, and the bytes as text with ENQ, ACK, NAK, STX\n"
    "                  and ETX by name (one camera only)\n"
    "  --no-verify     load and write-all do not read back what they wrote\n"
    "  --help          show this text\n"
    "  --version       show the program's version\n"
    "Options go before the command; --opt=VALUE works as well as --opt VALUE; --\n"
    "ends the options. Each option is given once, except --port, --com, --library\n"
    "and --ports-file. Everything after the command word is the command's: raw -- -X\n"
    "sends the text -X.\n"
    "read-all, write-all, save and load show a progress bar on standard error when\n"
    "it is a terminal (not with --trace).\n"
    "\n"
    "Commands:\n"
    "  read-all         read every readable parameter and print one line each:\n"
    "                   INDEX <TAB> NAME <TAB> VALUE\n"
    "  get P [P ...]    read parameters; one value alone, several as read-all\n"
    "  set P V          write the decimal value V to parameter P; V must lie in the\n"
    "                   parameter's range\n"
    "  set P=V [P=V ...]  write several in the order given; all are checked first\n"
    "  batch            run the commands of standard input, one a line (words, or\n"
    "                   JSON: {\"cmd\":\"get\",\"args\":[\"GAIN\"]}), over lines opened\n"
    "                   once; one JSON answer per camera per command\n"
    "  write-all        write every parameter of a full write, with the model's\n"
    "                   defaults, then read back what was written\n"
    "  identity         read and print vendor, model, the index of the model the\n"
    "                   name matches (-1: none), serial number and version\n"
    "  save FILE        read every parameter, then save them as a settings file;\n"
    "  save DIR/        into DIR, a file named after the device\n"
    "  load FILE        store a settings file's 129 values and write them all to\n"
    "                   the camera, then read back and compare what was written; a\n"
    "                   damaged file, or one with a value outside its range, writes\n"
    "                   nothing\n"
    "  diff FILE        compare the camera with a settings file, one line per\n"
    "                   difference: INDEX <TAB> NAME <TAB> FILE <TAB> CAMERA\n"
    "  diff DIR/        each camera with the file save DIR/ wrote for it\n"
    "  audit verify [FILE]\n"
    "                   check the audit log's chain (default: the one VRQ_AUDIT\n"
    "                   names, else $XDG_STATE_HOME/vrq-remote/audit.jsonl)\n"
    "  show FILE        print a settings file's 129 values as read-all prints its\n"
    "                   lines, a value outside its range marked (the ranges of\n"
    "                   --model N; model 0 with auto); opens no camera\n"
    "  raw TEXT         send TEXT (1-22 printable characters) as one message\n"
    "  raw --read TEXT  send TEXT and print the six characters of the reply\n"
    "  ports            print COM 1 to 10 with the device each maps to and where\n"
    "                   the mapping comes from (environment, profile, default),\n"
    "                   then the serial devices present; opens no camera\n"
    "\n"
    "P is a parameter index 0-128, or the parameter's name as read-all prints it,\n"
    "in any letter case, _ for a blank (black_level, or \"shutter speed\"). A name that\n"
    "several parameters share is refused with their indices; give one of those.\n"
    "\n"
    "The profile is $XDG_CONFIG_HOME (default ~/.config) followed by\n"
    "/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini.\n"
    "\n"
    "Exit status: 0 done; 1 the camera or a file failed (the reason is on standard\n"
    "error); 2 the command line is wrong (nothing was sent to the camera); 3 the\n"
    "camera does not hold what it should (diff, a verified load or write-all), or\n"
    "audit verify found the chain broken.\n"
    "Every write to a camera is recorded in the audit log: VRQ_AUDIT=FILE, off or\n"
    "journal (see vrqctl(1)).\n"
    "See vrqctl(1) for more, with examples.\n";

// Adds the camera of a --port, --com or --library, in the order given.
std::string DeviceProblem(const std::string& option, const std::string& value, Options& options) {
    // Every --com is appended to `devices`, but only the first one given lands in `com`: --com 2
    // --com 5 leaves com 2 and devices COM2, COM5.
    if (option == "--com") {
        const auto com = ParseDecimal(value, 1, 10);
        if (!com) {
            return "--com must be 1 to 10, not '" + value + "'";
        }
        if (!options.com) {
            options.com = com;
        }
        options.devices.push_back({DeviceChoice::Kind::Com, {}, *com});
        return {};
    }
    // An empty path is refused for --port and --library alike; --com never reaches this point.
    if (value.empty()) {
        return option + " needs a path";
    }
    const bool port = option == "--port";
    // Refers to whichever field, port or library, this option fills, so the first value given is
    // the one kept there.
    std::optional<std::string>& first = port ? options.port : options.library;
    if (!first) {
        first = value;
    }
    options.devices.push_back(
        {port ? DeviceChoice::Kind::Port : DeviceChoice::Kind::Library, value, 0});
    return {};
}

std::string PortsFileProblem(const std::string& path, Options& options) {
    // Recorded even when the file names nothing, so ConnectionProblem can say which file listed no
    // device.
    options.portsFile = path;
    std::vector<std::string> devices;
    const std::string problem = ReadPortsFile(path, devices);
    // Devices read before any problem are added as --port values, so a ports file also fills
    // `port` and so conflicts with --com.
    for (const std::string& device : devices) {
        DeviceProblem("--port", device, options);
    }
    return problem;
}

std::string BaudProblem(const std::string& value, Options& options) {
    // The range check alone would let 14400 through; the comparison below accepts only the three
    // speeds, and a value that is no number or lies out of range (nullopt) is refused as well.
    options.baud = ParseDecimal(value, 9600, 38400);
    if (options.baud != 9600 && options.baud != 19200 && options.baud != 38400) {
        return "--baud must be 9600, 19200 or 38400, not '" + value + "'";
    }
    return {};
}

std::string ModelProblem(const std::string& value, Options& options) {
    // "auto" clears the model, and the model is then read from the camera.
    if (value == "auto") {
        options.model.reset();
        return {};
    }
    // Model numbers run from 0 to kModelCount - 1; anything else, including text, leaves no value
    // and is refused.
    options.model = ParseDecimal(value, 0, kModelCount - 1);
    if (!options.model) {
        return "--model must be 0 to " + std::to_string(kModelCount - 1) + ", not '" + value +
               "'; give a model number or auto";
    }
    return {};
}

// Runs after all options are read, because each rule here combines two or more options.
std::string ConnectionProblem(const Options& options) {
    if (options.port && options.com) {
        return "--port and --com exclude each other";
    }
    // --port and --com count as one choice, since having both was refused just above; --library
    // with --simulate, for example, gives 2 and is refused.
    const int chosen = static_cast<int>(options.port || options.com) +
                       static_cast<int>(options.library.has_value()) +
                       static_cast<int>(options.simulate);
    if (chosen > 1) {
        return "choose one connection: --port or --com, --library, or --simulate";
    }
    if (options.baud && options.library) {
        return "--baud sets a serial port's speed; a serial library keeps its own";
    }
    // Only refused when no device at all was named, so an empty ports file beside a --port passes.
    if (options.portsFile && options.devices.empty()) {
        return "the ports file '" + *options.portsFile + "' lists no device";
    }
    if (options.SeveralCameras() && options.trace) {
        return "--trace follows one camera; name one device";
    }
    return {};
}

} // namespace

std::string ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app;
    command_line::FollowPolicy(app, "vrqctl");
    std::string problem;
    using Check = std::function<std::string(const std::string&, Options&)>;
    // Every valued option goes through its check, and all of them share the one `problem` text,
    // which is reported only after a successful parse.
    const auto takeValue = [&app, &problem, &options](const std::string& option, Check check) {
        return command_line::AddValue(app, option, options, problem, std::move(check));
    };
    // The lambda copies `option`, because it is called during parsing, after this loop has ended;
    // TakeAll lets every repeat of the option reach its check.
    for (const std::string option : {"--port", "--com", "--library"}) {
        takeValue(option, [option](const std::string& value, Options& options) {
            return DeviceProblem(option, value, options);
        })->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    takeValue("--ports-file", PortsFileProblem)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    takeValue("--baud", BaudProblem);
    takeValue("--model", ModelProblem);
    app.add_flag("--simulate", options.simulate);
    app.add_flag("--verbose", options.verbose);
    app.add_flag("--json", options.json);
    app.add_flag("--trace", options.trace);
    app.add_flag("--no-verify", options.noVerify);
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);

    if (std::string wrong = command_line::Parse(app, argc, argv, true, options.command);
        !wrong.empty()) {
        return wrong;
    }
    // --help and --version win over anything wrong with the values or the connection.
    if (options.help || options.version) {
        return {};
    }
    if (!problem.empty()) {
        return problem;
    }
    // The connection is checked only once every option's own value was accepted.
    if (problem = ConnectionProblem(options); !problem.empty()) {
        return problem;
    }
    return options.command.empty() ? "no command given" : "";
}

// For example "COM3" for --com 3, or the path as given for --port and --library.
std::string DeviceChoice::Name() const {
    return kind == Kind::Com ? "COM" + std::to_string(com) : path;
}

// The first-of-each fields and the ports file are cleared, so the copy names only `device`.
// Without this, a COM device taken from a list that also holds a --port would keep both, which the
// option checks refuse and which UsesComNumber would misread. Baud, model and the flags are kept.
Options Options::ForDevice(const DeviceChoice& device) const {
    Options one = *this;
    one.port.reset();
    one.com.reset();
    one.library.reset();
    one.portsFile.reset();
    one.devices = {device};
    switch (device.kind) {
    case DeviceChoice::Kind::Port:
        one.port = device.path;
        break;
    case DeviceChoice::Kind::Com:
        one.com = device.com;
        break;
    case DeviceChoice::Kind::Library:
        one.library = device.path;
        break;
    }
    return one;
}

std::string HelpText() {
    std::string models;
    // One line per model, indented so the number lines up under the --model entry of the help
    // text.
    for (int model = 0; model < kModelCount; ++model) {
        models +=
            "                    " + std::to_string(model) + "  " + ModelDisplayName(model) + "\n";
    }
    // The first call only measures the formatted length; the buffer is one longer for the
    // terminating NUL, which is popped off afterwards.
    const int size = std::snprintf(nullptr, 0, kHelpBody, models.c_str());
    std::string body(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(body.data(), body.size(), kHelpBody, models.c_str());
    body.pop_back();
    return std::string(kUsageLine) + "\n\n" + body;
}

namespace {
// A guard saves the old value and puts it back, so nested guards leave errors quiet until the
// outermost one ends.
bool usageErrorsQuiet = false;
}

QuietUsageErrors::QuietUsageErrors() : m_wasQuiet(usageErrorsQuiet) {
    usageErrorsQuiet = true;
}

QuietUsageErrors::~QuietUsageErrors() {
    usageErrorsQuiet = m_wasQuiet;
}

// Quiet or not, the result is kExitBadCommand, so a caller trying several tables can still tell
// the command line was refused.
int UsageError(const std::string& message, const char* synopsis) {
    if (usageErrorsQuiet) {
        return kExitBadCommand;
    }
    // With a synopsis the usage line is the command's own; without one it is the general usage
    // line.
    if (synopsis) {
        std::fprintf(stderr, "vrqctl: %s\nusage: vrqctl [OPTIONS] %s\n", message.c_str(), synopsis);
    } else {
        std::fprintf(stderr, "vrqctl: %s\n%s\n", message.c_str(), kUsageLine);
    }
    std::fputs("Run 'vrqctl --help' for the options and commands.\n", stderr);
    return kExitBadCommand;
}
