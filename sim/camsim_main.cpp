// vrq-camsim: a simulated camera on a pseudo-terminal, for running the
// application or its tests without hardware.
#include "camera_model.h"
#include "command_line_policy.h"
#include "decimal_text.h"
#include "fault_parser.h"
#include "message_log.h"
#include "pty_camera.h"
#include "version_info.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <signal.h>
#include <string>
#include <vector>

namespace {

// Exit status 2 means the command line could not be used, and 1 means setup failed after the
// arguments were accepted. Help, version and a stop by SIGTERM or SIGINT all return 0.
constexpr int kExitBadArguments = 2;
constexpr int kExitFailure = 1;
constexpr int kDefaultBaud = 9600;

// ParseArguments fills this and main reads it once. The pace flag only copies baud into
// faults.paceBaud after all parsing is done, so "--pace --baud 38400" and "--baud 38400 --pace"
// both give a paced line at 38400.
struct Options {
    std::string link;
    int model = 0;
    int baud = kDefaultBaud;
    bool pace = false;
    // Built up across every --fault. Each one is applied on top of the set so far, so "--fault
    // nak=2 --fault silent" keeps both.
    FaultSet faults;
    std::string log;
    std::string serial; // empty: the model's default identity
    bool help = false;
    bool version = false;
};

void PrintHelp() {
    std::printf("usage: vrq-camsim [--link PATH] [--model N] [--baud B --pace]\n"
                "                  [--fault FAULT]... [--log FILE] [--serial TEXT]\n"
                "       vrq-camsim --help | --version\n"
                "  --link PATH   make PATH a symbolic link to the camera's pseudo-terminal\n"
                "  --model N     camera model 0 to 6 (default 0)\n"
                "  --baud B      line speed for --pace (default %d)\n"
                "  --pace        carry bytes at the line speed, 10 bits a byte\n"
                "  --fault FAULT misbehave; FAULT is one of these, or several joined by commas:\n"
                "%s"
                "  --log FILE    append every accepted message text to FILE, one a line\n"
                "  --serial TEXT the camera's serial number, 1 to 8 characters (default 1234567)\n"
                "  --help        show this text\n"
                "  --version     show the program's version\n"
                "--opt=VALUE works as well as --opt VALUE; -- ends the options.\n"
                "Prints the pseudo-terminal's path, then serves until SIGTERM or SIGINT.\n",
                kDefaultBaud, FaultGrammar());
}

using ValueCheck = std::function<std::string(const std::string& value, Options& options)>;

// An empty result means the value is acceptable, which is what every ValueCheck returns for a good
// value.
std::string PathProblem(const std::string& option, const std::string& value) {
    return value.empty() ? option + " needs a path" : "";
}

// Fills `options` from the command line. Returns what is wrong, or the empty
// text. To add an option: one line here, its field in Options and its line in
// the help text.
std::string ParseArguments(int argc, char** argv, Options& options) {
    CLI::App app;
    command_line::FollowPolicy(app, "vrq-camsim");
    std::string problem;
    // Each check both stores its value in `options` and returns its problem text. The shared
    // `problem` string goes to command_line::AddValue with the check, and ParseArguments returns
    // it at the end.
    const auto takeValue = [&app, &problem, &options](const std::string& option,
                                                      ValueCheck check) {
        return command_line::AddValue(app, option, options, problem, std::move(check));
    };
    takeValue("--link", [](const std::string& value, Options& options) {
        options.link = value;
        return PathProblem("--link", value);
    });
    takeValue("--log", [](const std::string& value, Options& options) {
        options.log = value;
        return PathProblem("--log", value);
    });
    takeValue("--model", [](const std::string& value, Options& options) {
        // If the value is out of range or not a number, the model falls back to 0. The message
        // then names the accepted range, for example "--model must be 0 to 6, not '9'".
        const auto model = ParseDecimal(value, 0, kModelCount - 1);
        options.model = model.value_or(0);
        return model ? "" : "--model must be 0 to " + std::to_string(kModelCount - 1) +
                                ", not '" + value + "'";
    });
    takeValue("--baud", [](const std::string& value, Options& options) {
        // These are the same bounds that the fault parser uses for pace=BAUD, so --pace with
        // --baud and --fault pace= accept the same speeds.
        const auto baud = ParseDecimal(value, 50, 4000000);
        options.baud = baud.value_or(kDefaultBaud);
        return baud ? "" : "--baud must be 50 to 4000000, not '" + value + "'";
    });
    takeValue("--serial", [](const std::string& value, Options& options) {
        options.serial = value;
        return SerialNumberProblem(value);
    });
    // A failed list leaves options.faults as it was, because ApplyFaultList works on a copy.
    takeValue("--fault", [](const std::string& value, Options& options) {
        Result<FaultSet> faults = ApplyFaultList(value, options.faults);
        if (!faults) {
            return "--fault: " + faults.error();
        }
        options.faults = *std::move(faults);
        return std::string();
    })->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // These are plain flags. Repeating one still just sets it to true.
    app.add_flag("--pace", options.pace);
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);

    std::vector<std::string> words;
    // `words` collects anything that is not an option. Since this program takes no positional
    // arguments, the first such word is reported.
    if (std::string wrong = command_line::Parse(app, argc, argv, false, words); !wrong.empty()) {
        return wrong;
    }
    if (!words.empty()) {
        return "unexpected argument '" + words.front() + "'";
    }
    // This runs after parsing, so --pace wins over a pace= fault and takes the --baud value
    // wherever it appeared. With --pace alone, the rate is kDefaultBaud.
    if (options.pace) {
        options.faults.paceBaud = options.baud;
    }
    return problem;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // A problem is reported before help or version are looked at, so "--help --model 9" prints the
    // error and exits with 2.
    if (const std::string problem = ParseArguments(argc, argv, options); !problem.empty()) {
        std::fprintf(stderr,
                     "vrq-camsim: %s\nusage: vrq-camsim [OPTIONS]\n"
                     "Run 'vrq-camsim --help' for the options.\n",
                     problem.c_str());
        return kExitBadArguments;
    }
    // Help is checked before version, so giving both prints only the help text.
    if (options.help) {
        PrintHelp();
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", VersionText("vrq-camsim").c_str());
        return 0;
    }

    // The serving thread inherits this mask, so the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This must happen before PtyCamera::Start creates the serving thread. Otherwise that thread
    // would not inherit the mask and could take the signal itself, so sigwait would never return.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe or socket fails with an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);

    // Declared before the camera, so it is destroyed after it. The message observer below holds a
    // reference to this log.
    MessageLog log;
    if (!options.log.empty()) {
        if (const Result<void> opened = log.Open(options.log); !opened) {
            std::fprintf(stderr, "vrq-camsim: %s\n", opened.error().c_str());
            return kExitFailure;
        }
    }
    // Opens the pseudo-terminal, makes the --link link if one was asked for, and starts serving.
    // Any failure is reported with its reason and exit status 1.
    const Result<std::unique_ptr<PtyCamera>> camera = PtyCamera::Start(options.model, options.link);
    if (!camera) {
        std::fprintf(stderr, "vrq-camsim: %s\n", camera.error().c_str());
        return kExitFailure;
    }
    (*camera)->SetFaults(options.faults);
    // An empty serial keeps the model's default identity. SetIdentity can still refuse a value,
    // which ends the program with status 1.
    if (!options.serial.empty()) {
        CameraIdentity identity = (*camera)->Identity();
        identity.serial = options.serial;
        if (const Result<void> set = (*camera)->SetIdentity(identity); !set) {
            std::fprintf(stderr, "vrq-camsim: %s\n", set.error().c_str());
            return kExitFailure;
        }
    }
    if (log.IsOpen()) {
        (*camera)->SetMessageObserver([&log](const std::string& text) { log.Append(text); });
    }
    // std::endl flushes, so a parent process reading stdout through a pipe gets the path at once.
    std::cout << (*camera)->SlavePath() << std::endl;
    int signalNumber = 0;
    // Blocks until SIGTERM or SIGINT arrives. Which of the two it was makes no difference to what
    // follows.
    sigwait(&stopSignals, &signalNumber);
    (*camera)->Stop();
    return 0;
}
