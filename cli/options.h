#pragma once

#include "decimal_text.h"

#include <optional>
#include <string>
#include <vector>

// vrqctl's exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;     // the camera or a file failed; the reason is shown
inline constexpr int kExitBadCommand = 2; // the command line is wrong
inline constexpr int kExitDiffers = 3;    // the camera or a record is not what it should be

// One camera's line as the command line names it.
struct DeviceChoice {
    enum class Kind { Port, Com, Library };

    Kind kind = Kind::Port;
    std::string path; // Port (a device path or network URL), Library
    int com = 0;      // Com

    // The path, or "COM<n>": what the camera's results are prefixed with.
    std::string Name() const;
};

struct Options {
    std::optional<int> model;        // nothing: auto, the model the camera reports
    std::optional<std::string> port; // a device path
    std::optional<int> com;          // COM 1 to 10
    std::optional<int> baud;
    std::optional<std::string> library;
    // Every --port, --com and --library in the order given, and the devices
    // of --ports-file; port, com and library above hold the first of each.
    std::vector<DeviceChoice> devices;
    std::optional<std::string> portsFile;
    bool simulate = false;
    bool verbose = false;
    bool json = false;  // output as one JSON document
    bool trace = false; // every byte on the wire to standard error
    bool noVerify = false; // load and write-all do not read back what they wrote
    bool help = false;
    bool version = false;
    std::vector<std::string> command; // the command word and its arguments

    int Baud() const { return baud.value_or(9600); }
    // The connection is a COM number (--com, or nothing chosen: COM 1).
    bool UsesComNumber() const { return !port && !library && !simulate; }
    bool SeveralCameras() const { return devices.size() > 1; }

    // These options with `device` as the only line.
    Options ForDevice(const DeviceChoice& device) const;
};

// Fills `options` from the command line. The options come first, up to "--"
// or the first word that is no option; that word starts the command, and
// everything after it belongs to the command (so that `raw --read TEXT` needs
// no escaping). Returns what is wrong, or the empty text.
std::string ParseOptions(int argc, char** argv, Options& options);

// The whole --help text.
std::string HelpText();

// Prints "vrqctl: message" and a usage line (the command's own when
// `synopsis` is given, e.g. "get PARAMETER"); returns kExitBadCommand.
int UsageError(const std::string& message, const char* synopsis = nullptr);

// While one lives, UsageError prints nothing (it still returns kExitBadCommand):
// for trying a command line against several models' tables.
class QuietUsageErrors {
public:
    QuietUsageErrors();
    ~QuietUsageErrors();
    QuietUsageErrors(const QuietUsageErrors&) = delete;
    QuietUsageErrors& operator=(const QuietUsageErrors&) = delete;

private:
    bool m_wasQuiet;
};
