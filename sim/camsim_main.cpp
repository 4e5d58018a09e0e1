// vrq-camsim: a simulated camera on a pseudo-terminal, for running the
// application or its tests without hardware.
#include "camera_model.h"
#include "decimal_text.h"
#include "fault_parser.h"
#include "message_log.h"
#include "pty_camera.h"
#include "version_info.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <signal.h>
#include <string>
#include <string_view>

namespace {

constexpr int kExitBadArguments = 2;
constexpr int kExitFailure = 1;
constexpr int kDefaultBaud = 9600;

struct Options {
    std::string link;
    int model = 0;
    int baud = kDefaultBaud;
    bool pace = false;
    FaultSet faults;
    std::string log;
    std::string serial; // empty: the model's default identity
};

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vrq-camsim [--link PATH] [--model N] [--baud B --pace]\n"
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
                 "Prints the pseudo-terminal's path, then serves until SIGTERM or SIGINT.\n",
                 kDefaultBaud, FaultGrammar());
}

// Fills `options` from the command line; false after printing why not. --help
// and --version end the parsing.
bool ParseArguments(int argc, char** argv, Options& options, bool& help, bool& version) {
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        std::optional<std::string_view> inlineValue;
        if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
            inlineValue = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        const bool takesValue = option == "--link" || option == "--model" || option == "--baud" ||
                                option == "--fault" || option == "--log" ||
                                option == "--serial";
        if (option == "--help" || option == "-h") {
            help = true;
            return true;
        }
        if (option == "--version" && !inlineValue) {
            version = true;
            return true;
        }
        if (option == "--pace" && !inlineValue) {
            options.pace = true;
            continue;
        }
        if (!takesValue) {
            std::fprintf(stderr, "vrq-camsim: unknown argument '%s'\n", argv[i]);
            return false;
        }
        if (!inlineValue && i + 1 >= argc) {
            std::fprintf(stderr, "vrq-camsim: %s needs a value\n", std::string(option).c_str());
            return false;
        }
        const std::string value(inlineValue ? *inlineValue : std::string_view(argv[++i]));
        if (option == "--link" || option == "--log") {
            if (value.empty()) {
                std::fprintf(stderr, "vrq-camsim: %s needs a path\n", std::string(option).c_str());
                return false;
            }
            (option == "--link" ? options.link : options.log) = value;
        } else if (option == "--serial") {
            if (const std::string problem = SerialNumberProblem(value); !problem.empty()) {
                std::fprintf(stderr, "vrq-camsim: %s\n", problem.c_str());
                return false;
            }
            options.serial = value;
        } else if (option == "--model") {
            const auto model = ParseDecimal(value, 0, kModelCount - 1);
            if (!model) {
                std::fprintf(stderr, "vrq-camsim: the model must be 0 to %d, not '%s'\n",
                             kModelCount - 1, value.c_str());
                return false;
            }
            options.model = *model;
        } else if (option == "--baud") {
            const auto baud = ParseDecimal(value, 50, 4000000);
            if (!baud) {
                std::fprintf(stderr, "vrq-camsim: the baud rate must be 50 to 4000000, not '%s'\n",
                             value.c_str());
                return false;
            }
            options.baud = *baud;
        } else {
            std::string error;
            if (!ApplyFaultList(value, options.faults, error)) {
                std::fprintf(stderr, "vrq-camsim: %s\n", error.c_str());
                return false;
            }
        }
    }
    if (options.pace) {
        options.faults.paceBaud = options.baud;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    bool version = false;
    if (!ParseArguments(argc, argv, options, help, version)) {
        PrintUsage(stderr);
        return kExitBadArguments;
    }
    if (help) {
        PrintUsage(stdout);
        return 0;
    }
    if (version) {
        std::printf("%s\n", VersionText("vrq-camsim").c_str());
        return 0;
    }

    // The serving thread inherits this mask, so the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    MessageLog log;
    std::string error;
    if (!options.log.empty() && !log.Open(options.log, error)) {
        std::fprintf(stderr, "vrq-camsim: %s\n", error.c_str());
        return kExitFailure;
    }
    try {
        PtyCamera camera(options.model, options.link);
        camera.SetFaults(options.faults);
        if (!options.serial.empty()) {
            CameraIdentity identity = camera.Identity();
            identity.serial = options.serial;
            camera.SetIdentity(identity);
        }
        if (log.IsOpen()) {
            camera.SetMessageObserver([&log](const std::string& text) { log.Append(text); });
        }
        std::cout << camera.SlavePath() << std::endl;
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        camera.Stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vrq-camsim: %s\n", failure.what());
        return kExitFailure;
    }
    return 0;
}
