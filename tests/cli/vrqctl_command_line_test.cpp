// vrqctl's command line and settings files, where no camera answers: every
// run here names a device that does not exist, so a run that got as far as
// opening it fails with "no such device" instead of the expected complaint.
#include "vrqctl_process.h"

#include <gtest/gtest.h>

namespace {

using clitest::Lines;
using clitest::RunVrqctl;
using clitest::SettingsBytes;
using clitest::TempDir;
using clitest::WriteBytes;

// A path under a directory that does not exist, so opening it fails with "no such device".
const std::string kNoDevice = "/nonexistent/vrq-tty";

// Prepends --port, so that option always stands before any command word the test passes.
std::vector<std::string> NoCamera(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--port", kNoDevice});
    return arguments;
}

TEST(VrqctlCommandLine, HelpDescribesEveryOptionAndCommand) {
    const clitest::Outcome help = RunVrqctl({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    // rfind with position 0 returns 0 only when the text begins with the usage line.
    EXPECT_EQ(help.out.rfind("usage: vrqctl [OPTIONS] COMMAND [ARGUMENTS]\n", 0), 0u) << help.out;
    for (const char* item :
         {"--port PATH",    "--com N",         "--baud B",       "9600, 19200 or 38400",
          "--library PATH", "--simulate",      "--model N|auto", "VR-QM21PLK/SLK",
          "--verbose",      "--json",          "--trace",        "--help",
          "read-all",       "get P",           "set P V",        "write-all",
          "identity",       "save FILE",       "load FILE",      "show FILE",
          "raw TEXT",       "raw --read TEXT", "ports",          "Exit status: 0",
          "--ports-file F", "save DIR/",       "socket://",      "rfc2217://",
          "VRQ_COM<N>",     "CLSERIALPATH",    "XDG_CONFIG_HOME"}) {
        EXPECT_NE(help.out.find(item), std::string::npos) << "--help lacks " << item;
    }
}

// Every line of --help, the usage line included, must be at most 80 characters.
TEST(VrqctlCommandLine, HelpFitsAnEightyColumnTerminal) {
    const clitest::Outcome help = RunVrqctl({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    for (const std::string& line : Lines(help.out)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(VrqctlCommandLine, UsageErrorsExitWith2BeforeAnyCameraIsOpened) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // on standard error after "vrqctl: "
        std::string usage;   // the usage line that follows
    };
    const std::string general = "usage: vrqctl [OPTIONS] COMMAND [ARGUMENTS]";
    const std::string get = "usage: vrqctl [OPTIONS] get PARAMETER ...";
    const std::string set = "usage: vrqctl [OPTIONS] set PARAMETER VALUE | PARAMETER=VALUE ...";
    const std::string raw = "usage: vrqctl [OPTIONS] raw [--read] TEXT";
    // Most cases carry NoCamera's --port, so a check made only after opening the device would
    // report "no such device" instead; the rest fail on an option alone. Options after the command
    // get that command's usage line, a word after "--" is taken as the command, and repeated
    // options are refused even with equal values.
    const std::vector<Case> cases = {
        {NoCamera({"frobnicate"}), "unknown command 'frobnicate'", general},
        {NoCamera({"read", "1"}), "unknown command 'read'", general},
        {NoCamera({"query", "01FF9008000000"}), "unknown command 'query'", general},
        {NoCamera({}), "no command given", general},
        {NoCamera({"--bogus", "read-all"}), "unknown option '--bogus'", general},
        {NoCamera({"--model", "7", "read-all"}), "--model must be 0 to 6, not '7'", general},
        {NoCamera({"--baud=4800", "read-all"}), "--baud must be 9600, 19200 or 38400", general},
        {NoCamera({"--verbose", "--verbose", "read-all"}), "--verbose is given twice", general},
        {{"--com", "11", "read-all"}, "--com must be 1 to 10, not '11'", general},
        {NoCamera({"--com", "2", "read-all"}), "--port and --com exclude each other", general},
        {NoCamera({"--simulate", "read-all"}), "choose one connection", general},
        {{"--library", "x.so", "--baud", "9600", "read-all"},
         "a serial library keeps its own",
         general},
        {NoCamera({"read-all", "--verbose"}), "options go before the command",
         "usage: vrqctl [OPTIONS] read-all"},
        {NoCamera({"get"}), "get: an argument is missing", get},
        {NoCamera({"get", "129"}), "there is no parameter 129", get},
        {NoCamera({"get", "exposure"}), "no parameter is named 'exposure'", get},
        {NoCamera({"get", "Trigger Polarity"}), "names several parameters: 3, 4;", get},
        {NoCamera({"get", "vendor NAME"}),
         "names several parameters: 27, 28, 29, 30, 31, 32, 33, 34", get},
        {NoCamera({"get", "60"}), "parameter 60 cannot be read", get},
        {NoCamera({"set", "(reserved)", "0"}), "parameter 128 (Reserved) cannot be written", set},
        {NoCamera({"set", "shutter speed", "256"}),
         "parameter 1 (SHUTTER SPEED) takes 0 to 255, not 256", set},
        {NoCamera({"set", "1", "0x10"}), "'0x10' is no decimal number", set},
        {NoCamera({"raw"}), "raw: the message text is missing", raw},
        {NoCamera({"raw", "--write", "X"}), "raw: unknown option '--write'", raw},
        {NoCamera({"raw", std::string(23, 'A')}), "must be 1 to 22 characters long, not 23", raw},
        {NoCamera({"raw", "A\tB"}), "printable ASCII characters only", raw},
        {NoCamera({"raw", "-X"}), "raw: unknown option '-X'", raw},
        {NoCamera({"--model", "1", "--model=2", "read-all"}), "--model is given twice", general},
        {NoCamera({"--baud", "9600", "--baud", "9600", "read-all"}), "--baud is given twice",
         general},
        {NoCamera({"--verbose=yes", "read-all"}), "--verbose takes no value", general},
        {NoCamera({"--bogus=3", "read-all"}), "unknown option '--bogus'", general},
        {NoCamera({"-x", "read-all"}), "unknown option '-x'", general},
        {{"--model"}, "--model needs a value", general},
        {NoCamera({"--", "--verbose", "read-all"}), "unknown command '--verbose'", general},
        {NoCamera({"--"}), "no command given", general},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += " " + argument;
        }
        // The trace shows the whole command line, each argument after a blank.
        SCOPED_TRACE("vrqctl" + shown);
        const clitest::Outcome run = RunVrqctl(c.arguments);
        // Usage errors exit with 2, print nothing on standard output and write two to four lines:
        // the message after "vrqctl: ", then the usage line of the command concerned.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        const auto lines = Lines(run.err);
        ASSERT_GE(lines.size(), 2u) << run.err;
        EXPECT_LE(lines.size(), 4u) << run.err;
        EXPECT_EQ(lines[0].rfind("vrqctl: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], c.usage);
    }
}

// "--" ends vrqctl's options, and raw's own: a message text may start with
// "-". The trace shows what reached the simulated camera.
TEST(VrqctlCommandLine, DoubleDashEndsTheOptionsBeforeAndAfterTheCommandWord) {
    struct Case {
        std::vector<std::string> arguments;
        std::string sent; // the frame's text as the trace shows it
    };
    // "--" may stand before the command word, after raw and after raw --read; a second "--" after
    // the first is sent as text, as is a text with a blank.
    const std::vector<Case> cases = {
        {{"--simulate", "--trace", "raw", "--", "-X"}, "STX \"-X\" ETX"},
        {{"--simulate", "--trace", "--", "raw", "--", "-X"}, "STX \"-X\" ETX"},
        {{"--simulate", "--trace", "raw", "--read", "--", "01FF9008000000"},
         "STX \"01FF9008000000\" ETX"},
        {{"--simulate", "--trace", "--", "raw", "--", "--"}, "STX \"--\" ETX"},
        {{"--trace", "--simulate", "raw", "--", "A B"}, "STX \"A B\" ETX"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += " " + argument;
        }
        SCOPED_TRACE("vrqctl" + shown);
        const clitest::Outcome run = RunVrqctl(c.arguments);
        // Any status but 2 passes, since only the parsing is tested; --trace writes "TX 02 " and
        // then the frame as STX, quoted text and ETX to standard error.
        EXPECT_NE(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("TX 02 "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.sent), std::string::npos) << run.err;
    }
}

// The same option given as --opt=VALUE and as --opt VALUE gives the same run.
TEST(VrqctlCommandLine, AnOptionsValueMayFollowAnEqualsSignOrABlank) {
    const clitest::Outcome joined = RunVrqctl({"--simulate", "--model=4", "--json", "get", "17"});
    const clitest::Outcome apart = RunVrqctl({"--simulate", "--model", "4", "--json", "get", "17"});
    ASSERT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, apart.out);
    // Row 17 is named Accelrated ON/OFF only under model 4, so the --model=4 form took effect.
    EXPECT_NE(joined.out.find("Accelrated ON/OFF"), std::string::npos) << joined.out;
}

TEST(VrqctlCommandLine, ShowPrintsAFilesValuesWithTheModelsNames) {
    TempDir dir;
    std::vector<std::int32_t> values(129);
    for (std::size_t index = 0; index < values.size(); ++index) {
        // Each value is 1000 plus its index, outside most ranges; rows 10 and 17 then get values
        // that show prints unmarked.
        values[index] = static_cast<std::int32_t>(1000 + index);
    }
    values[10] = 300;
    values[17] = 1;
    const std::string path = dir / "settings.h57";
    WriteBytes(path, SettingsBytes(values));

    struct Case {
        std::string model;
        std::string line17; // the one row whose name depends on the model
    };
    for (const Case& c : {Case{"0", "17\t\t1"}, Case{"4", "17\tAccelrated ON/OFF\t1"}}) {
        SCOPED_TRACE("model " + c.model);
        // show reads only the file, so NoCamera's missing port does no harm.
        const clitest::Outcome show = RunVrqctl(NoCamera({"--model", c.model, "show", path}));
        ASSERT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(show.err, "");
        const auto lines = Lines(show.out);
        ASSERT_EQ(lines.size(), 129u);
        // Rows 0 and 1 are marked with their ranges, while rows 35, 60 and 128 print 1035, 1060
        // and 1128 with no mark.
        EXPECT_EQ(lines[0], "0\tAGC MODE\t1000\tout of range 0 to 1");
        EXPECT_EQ(lines[1], "1\tSHUTTER SPEED\t1001\tout of range 0 to 255");
        EXPECT_EQ(lines[10], "10\tGAIN\t300");
        EXPECT_EQ(lines[17], c.line17);
        EXPECT_EQ(lines[35], "35\tModel Name\t1035");
        EXPECT_EQ(lines[60], "60\t\t1060");
        EXPECT_EQ(lines[128], "128\t(Reserved)\t1128");
    }
}

// A value outside its row's range, in a row that write-all sends: load
// refuses the file before any camera is opened (the device named here does
// not exist), naming the parameter, the value and the range; show prints the
// file and marks the value.
TEST(VrqctlCommandLine, AValueOutsideItsRangeIsMarkedByShowAndRefusedByLoad) {
    TempDir dir;
    struct Case {
        int index;
        std::int32_t value;
        std::string named; // what load says
        std::string shown; // the line show prints
    };
    const std::vector<Case> cases = {
        {10, 70000, "GAIN: 70000 is outside its range 0 to 462",
         "10\tGAIN\t70000\tout of range 0 to 462"},
        {2, 9, "TRIGGER MODE: 9 is outside its range 0 to ",
         "2\tTRIGGER MODE\t9\tout of range 0 to "},
        {25, -5, "Partial Scan Start: -5 is outside its range 1 to ",
         "25\tPartial Scan Start\t-5\tout of range 1 to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Rows 25 and 26 get 1 and all others 0, so that only c.index is out of range, as the
        // single mark counted below confirms.
        std::vector<std::int32_t> values(129, 0);
        values[25] = 1;
        values[26] = 1;
        values[static_cast<std::size_t>(c.index)] = c.value;
        const std::string path = dir / "range.h57";
        WriteBytes(path, SettingsBytes(values));

        // load names the file, the parameter, the value and its range at the start of standard
        // error.
        const clitest::Outcome load = RunVrqctl(NoCamera({"load", path}));
        EXPECT_EQ(load.status, 1);
        EXPECT_EQ(load.out, "");
        EXPECT_EQ(load.err.rfind("vrqctl: " + path + ": " + c.named, 0), 0u) << load.err;
        EXPECT_NE(load.err.find("Nothing was written."), std::string::npos) << load.err;
        // The port does not exist, so a load that reached the device would say "no such device";
        // its absence shows the range check came first.
        EXPECT_EQ(load.err.find("no such device"), std::string::npos) << "no camera was opened";

        const clitest::Outcome show = RunVrqctl(NoCamera({"show", path}));
        EXPECT_EQ(show.status, 0) << show.err;
        const auto lines = Lines(show.out);
        ASSERT_EQ(lines.size(), 129u);
        EXPECT_EQ(lines[static_cast<std::size_t>(c.index)].rfind(c.shown, 0), 0u)
            << lines[static_cast<std::size_t>(c.index)];
        std::size_t marked = 0;
        for (const std::string& line : lines) {
            marked += line.find("out of range") != std::string::npos;
        }
        EXPECT_EQ(marked, 1u);
    }
}

TEST(VrqctlCommandLine, ADamagedSettingsFileFailsWith1AndIsNeverSent) {
    TempDir dir;
    const std::string good = SettingsBytes(std::vector<std::int32_t>(129, 5));
    // 540 bytes: 24 for the length-prefixed header and 4 for each of 129 values.
    ASSERT_EQ(good.size(), 540u);
    std::string wrongMagic = good;
    // Index 4 lies among the 23 header characters after the length byte, so the length still
    // matches while the text does not.
    wrongMagic[4] = 'X';
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    };
    // 300 bytes hold the 24-byte header and 276 more, that is 69 values of 4; 10 bytes keep the
    // length byte claiming 23 but only 9 characters.
    const std::vector<Case> cases = {
        {"short.h57", good.substr(0, 300), "The file ends after 69 of 129 values."},
        {"cut-in-text.h57", good.substr(0, 10), "claims 23 characters but the file is shorter"},
        {"other.h57", wrongMagic, "does not begin with \"VR-H57 Data Version1.00\""},
        {"empty.h57", "", "The file is empty."},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        WriteBytes(path, c.bytes);
        // show and load must reject each file the same way, with status 1, the path first and no
        // usage line.
        for (const char* verb : {"show", "load"}) {
            SCOPED_TRACE(std::string(verb) + " " + c.name);
            const clitest::Outcome run = RunVrqctl(NoCamera({verb, path}));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("vrqctl: " + path + ": ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
            // Only load adds "Nothing was written.", and show never does.
            EXPECT_EQ(std::string(verb) == "load",
                      run.err.find("Nothing was written.") != std::string::npos)
                << run.err;
        }
    }
    // A missing file and the path formed from an empty name both fail with 1 and name the path.
    for (const std::string& path : {dir / "missing.h57", dir / ""}) {
        const clitest::Outcome run = RunVrqctl(NoCamera({"show", path}));
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_NE(run.err.find(path + ": "), std::string::npos) << run.err;
    }
}

TEST(VrqctlCommandLine, ADeviceThatCannotBeOpenedFailsWith1AndItsReason) {
    TempDir dir;
    const std::string plainFile = dir / "not-a-tty";
    WriteBytes(plainFile, "x");
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"--port", kNoDevice, "get", "0"}, kNoDevice + ": no such device"},
        {{"--port", plainFile, "raw", "X"}, plainFile + ": not a serial device"},
        {{"--com", "7", "read-all"}, kNoDevice + ": no such device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        // VRQ_COM7 maps --com 7 to the missing device, so the third case fails like the first; the
        // --port cases ignore it.
        const clitest::Outcome run = RunVrqctl(c.arguments, {"VRQ_COM7=" + kNoDevice});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // An open failure is exactly two lines: the error message, then the reason indented by two
        // spaces.
        EXPECT_EQ(Lines(run.err),
                  (std::vector<std::string>{"vrqctl: ERROR - Can not open communciation port.",
                                            "  " + c.reason}));
    }
}

} // namespace
