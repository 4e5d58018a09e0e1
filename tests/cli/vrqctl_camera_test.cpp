// vrqctl against a camera: vrq-camsim on a pseudo-terminal, whose --log shows
// exactly which message texts the camera accepted, and vrqctl's own
// --simulate.
#include "rfc2217_server.h"
#include "tcp_peer.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace {

using clitest::Camsim;
using clitest::FileText;
using clitest::Lines;
using clitest::LogFollower;
using clitest::RunVrqctl;
using clitest::TempDir;

// Runs read-all over the given connection and returns standard output as lines; a nonzero status
// or any standard-error text is recorded as a failure without stopping the caller.
std::vector<std::string> ReadAllLines(const std::vector<std::string>& connection) {
    std::vector<std::string> arguments = connection;
    arguments.push_back("read-all");
    const clitest::Outcome run = RunVrqctl(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return Lines(run.out);
}

TEST(VrqctlCamera, ReadAllPrintsOneLinePerReadableParameter) {
    TempDir dir;
    Camsim camsim(dir, {"--model", "4"});
    ASSERT_TRUE(camsim.Serving());
    struct Case {
        std::string label;
        std::vector<std::string> connection;
        std::set<int> skipped;               // the rows that cannot be read
        std::map<int, std::string> expected; // some lines, by index
    };
    // Each case lists rows to skip from 0 to 49 and a few exact lines; under --simulate row 17 is
    // skipped, the row that show prints without a name for model 0.
    const std::vector<Case> cases = {
        {"vrq-camsim model 4 on --port",
         {"--model", "4", "--port", camsim.Link()},
         {},
         {{1, "1\tSHUTTER SPEED\t0"},
          {12, "12\tBLACK LEVEL\t0"},
          {15, "15\tProgramable Shutter\t834"},
          {16, "16\t\t5"},
          {17, "17\tAccelrated ON/OFF\t0"},
          {26, "26\tPartial Scan End\t1236"},
          {35, "35\tModel Name\t21078"}, // "VR"
          {37, "37\tModel Name\t13364"}, // "44"
          {49, "49\tPassword\t0"}}},
        {"--simulate model 0",
         {"--simulate"},
         {17},
         {{12, "12\tBLACK LEVEL\t25"},
          {15, "15\tProgramable Shutter\t929"},
          {18, "18\tCLK PHASE\t7"},
          {37, "37\tModel Name\t12596"}, // "41"
          {43, "43\tSerial Number\t12849"}}},
    };
    // Each line is an index, a tab, a name that may be empty (as row 16 of model 4 shows), a tab
    // and a signed decimal value.
    const std::regex format("(\\d+)\\t([^\\t]*)\\t(-?\\d+)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto lines = ReadAllLines(c.connection);
        std::vector<int> indices;
        for (const std::string& line : lines) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, format)) << line;
            indices.push_back(std::stoi(match[1]));
        }
        std::vector<int> readable;
        // Every index from 0 to 49 not skipped, so read-all must print in ascending order with no
        // row missing or repeated.
        for (int index = 0; index <= 49; ++index) {
            if (!c.skipped.count(index)) {
                readable.push_back(index);
            }
        }
        EXPECT_EQ(indices, readable);
        for (const auto& [index, line] : c.expected) {
            // If the index is absent, find returns end and at equals indices.size(), which equals
            // lines.size() because each line added one index; the ASSERT_LT catches that before
            // lines is indexed.
            const auto at = std::find(indices.begin(), indices.end(), index) - indices.begin();
            ASSERT_LT(static_cast<std::size_t>(at), lines.size()) << index;
            EXPECT_EQ(lines[static_cast<std::size_t>(at)], line);
        }
    }
}

TEST(VrqctlCamera, GetAndSetSendExactlyTheirRegisterMessages) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    LogFollower messages(log);
    // A named model: no model-name reads before the command's own message.
    const std::vector<std::string> port = {"--model", "0", "--port", camsim.Link()};
    // The --com 3 connection reaches the same camsim, because each run gets VRQ_COM3 set to its
    // link.
    const std::vector<std::string> com3 = {"--model", "0", "--com", "3", "--baud", "38400"};
    struct Step {
        std::vector<std::string> connection;
        std::vector<std::string> command;
        std::string out;
        std::string message; // as the camera received it
    };
    // Each step expects exactly one logged message: sets send 01FF01 and gets 01FF81, then the
    // same register (08, 0C, 20); 300 is hex 012C, so its set carries 01 and then 2C.
    const std::vector<Step> steps = {
        {port, {"set", "Shutter Speed", "200"}, "", "01FF0108C80000"},
        {port, {"get", "1"}, "200\n", "01FF8108000000"},
        // Two-byte values travel low byte last.
        {port, {"set", "10", "300"}, "", "01FF010C012C00"},
        {port, {"get", "gain"}, "300\n", "01FF810C000000"},
        {port, {"set", "PARTIAL scan END", "1000"}, "", "01FF012003E800"},
        {com3, {"get", "26"}, "1000\n", "01FF8120000000"},
    };
    for (const Step& step : steps) {
        std::vector<std::string> arguments = step.connection;
        arguments.insert(arguments.end(), step.command.begin(), step.command.end());
        // The trace names the first two command words, such as "set Shutter Speed".
        SCOPED_TRACE(step.command[0] + " " + step.command[1]);
        const clitest::Outcome run = RunVrqctl(arguments, {"VRQ_COM3=" + camsim.Link()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, step.out);
        EXPECT_EQ(messages.NewLines(), std::vector<std::string>{step.message});
    }
}

TEST(VrqctlCamera, SaveShowAndLoadCarryTheCamerasSettings) {
    TempDir dir;
    const std::string file = dir / "settings.h57";
    std::vector<std::string> original;
    {
        // The source camera lives only in this block, so it is gone before the target starts; only
        // the file and the read-all lines carry over.
        Camsim source(dir, {});
        ASSERT_TRUE(source.Serving());
        const std::vector<std::string> port = {"--port", source.Link()};
        // Non-default values, so that the later checks tell restored settings from a fresh
        // camera's.
        for (const auto& [index, value] : {std::pair{"gain", "300"}, {"black level", "31"}}) {
            std::vector<std::string> set = port;
            set.insert(set.end(), {"set", index, value});
            ASSERT_EQ(RunVrqctl(set).status, 0) << index;
        }
        std::vector<std::string> save = port;
        save.insert(save.end(), {"save", file});
        const clitest::Outcome saved = RunVrqctl(save);
        ASSERT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(saved.out + saved.err, "");
        original = ReadAllLines(port);
    }
    const std::string bytes = FileText(file);
    // 540 bytes is a 24-byte header (a length byte of 23, hex 17, then 23 characters) plus 129
    // values of 4 bytes: 24 + 516.
    ASSERT_EQ(bytes.size(), 540u);
    EXPECT_EQ(bytes.substr(0, 24), "\x17VR-H57 Data Version1.00");

    const clitest::Outcome show = RunVrqctl({"show", file});
    ASSERT_EQ(show.status, 0) << show.err;
    const auto shown = Lines(show.out);
    // show prints all 129 rows while read-all printed 49; each read-all line is found in show's
    // output at the index written before its first tab.
    ASSERT_EQ(shown.size(), 129u);
    EXPECT_EQ(shown[10], "10\tGAIN\t300");
    EXPECT_EQ(shown[12], "12\tBLACK LEVEL\t31");
    ASSERT_EQ(original.size(), 49u);
    for (const std::string& line : original) {
        EXPECT_EQ(shown[std::stoul(line.substr(0, line.find('\t')))], line)
            << "show prints what read-all printed before the save";
    }

    const std::string log = dir / "target.log";
    Camsim target(dir, {"--log", log});
    ASSERT_TRUE(target.Serving());
    // A named model keeps the target log to load's own writes.
    const clitest::Outcome load =
        RunVrqctl({"--model", "0", "--port", target.Link(), "load", file});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_EQ(load.out + load.err, "");
    // A full write: one write message for each of the 26 rows it carries, in
    // index order (rows sharing an address each send their own).
    const auto written = Lines(FileText(log));
    // Characters 6 and 7 of each message are its address; 00, 06 and 08 repeat in the expected
    // string because several rows share one.
    std::string addresses;
    for (const std::string& message : written) {
        EXPECT_EQ(message.substr(0, 6), "01FF01") << message;
        addresses += message.substr(6, 2) + " ";
    }
    EXPECT_EQ(addresses, "06 08 04 0F 10 02 14 06 07 08 0C 1C 17 00 05 11 19 0A 00 00 15 16 00 "
                         "1E 1F 20 ");
    // GAIN 300 travels as 012C at address 0C, and black level 31 as 1F at address 17.
    EXPECT_NE(std::find(written.begin(), written.end(), "01FF010C012C00"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "01FF01171F0000"), written.end());
    // The target's read-all then matches the source's, so load restored every readable row.
    EXPECT_EQ(ReadAllLines({"--port", target.Link()}), original);
}

// save onto a FIFO, a link that leads nowhere or a write-protected file:
// exit 1 with the reason, and the target as it was.
TEST(VrqctlCamera, SaveRefusesAnythingButAWritableRegularFile) {
    TempDir dir;
    const std::string fifo = dir / "pipe.h57";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string dangling = dir / "dangling.h57";
    // The link points at a name that is never created, so it dangles.
    std::filesystem::create_symlink(dir / "nowhere.h57", dangling);
    const std::string locked = dir / "locked.h57";
    std::ofstream(locked) << "LOCKED";
    ::chmod(locked.c_str(), 0444);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "a FIFO"}, {dangling, "does not exist"}, {locked, "write-protected"}};
    // Each save fails with 1 and names both the path and the reason.
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const clitest::Outcome save = RunVrqctl({"--simulate", "save", path});
        EXPECT_EQ(save.status, 1);
        EXPECT_NE(save.err.find(path), std::string::npos) << save.err;
        EXPECT_NE(save.err.find(reason), std::string::npos) << save.err;
    }
    // Afterwards each target is as it was: still a FIFO, the link's target still absent, the
    // locked file's text intact.
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.h57"));
    EXPECT_EQ(FileText(locked), "LOCKED");
    // The directory holds exactly the three entries made above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3)
        << "no temporary file is left behind";
}

TEST(VrqctlCamera, RawSendsItsTextAndReadPrintsTheSixReplyCharacters) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        std::vector<std::string> logged;
    };
    // raw without --read prints nothing; with --read it prints the reply. The second case goes
    // through Slave() instead of Link(), and the simulated case logs nothing because camsim is not
    // involved.
    const std::vector<Case> cases = {
        {{"--port", camsim.Link(), "raw", "HELLO CAMERA"}, "", {"HELLO CAMERA"}},
        {{"--port", camsim.Slave(), "raw", "--read", "01FF9008000000"},
         "565200\n", // "VR", the model name's first two characters
         {"01FF9008000000"}},
        {{"--simulate", "raw", "--read", "01FF8117000000"}, "190000\n", {}}, // black level 25
    };
    // The follower starts before any run, so each NewLines call holds one case's messages.
    LogFollower messages(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const clitest::Outcome run = RunVrqctl(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(messages.NewLines(), c.logged);
    }
}

TEST(VrqctlCamera, ASilentCameraFailsWith1AndTheTimeOutMessage) {
    TempDir dir;
    Camsim camsim(dir, {"--fault", "silent"});
    ASSERT_TRUE(camsim.Serving());
    const std::int64_t start = clitest::NowMs();
    const clitest::Outcome run = RunVrqctl({"--port", camsim.Link(), "get", "gain"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The report takes three lines, the last naming the port that gave no answer.
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "vrqctl: ERROR - Communication time out detected.",
                                  "Check the connection.", "  No answer on " + camsim.Link()}));
    // Four attempts at the handshake of a second each; much longer would
    // mean a wait that the protocol does not have.
    EXPECT_LT(clitest::NowMs() - start, 10000);
}

// A device server (or anything on the way) that sends a camera reply wrapped
// in a Telnet subnegotiation, after one left unterminated, before the
// camera's real one: only the real one is taken.
TEST(VrqctlCamera, AReplyHiddenInATelnetSubnegotiationIsNotTakenForTheCameras) {
    using namespace rfc2217_server;
    std::string acknowledged;
    TcpPeer server;
    // The lambda plays the device server: it completes the RFC 2217 negotiation, then answers
    // vrqctl's handshake and its read in turn.
    server.Serve({[&](TcpPeer::Connection& camera) {
        AcceptAndConfirm(camera);
        camera.ReceiveThrough("\x05"); // the purge of the server's input, then ENQ
        // A ComPort frame and then ACK answer the ENQ.
        camera.Send(ComPort(112, "\x01") + "\x06");
        // The request frame is read through its ETX plus the two characters after it, the same
        // shape as the replies sent below.
        camera.ReceiveThrough("\x03");
        camera.Receive(2);
        const std::string hidden = "\x02"
                                   "002100\x03"
                                   "D7";
        // The first subnegotiation is opened and never closed with IAC SE; the second wraps a
        // whole reply frame; only the frame after the final IAC SE is outside both.
        camera.Send("\x06" + std::string{IAC, SB, 24, 'x'} + std::string{IAC, SB, 24} + hidden +
                    std::string{IAC, SE} +
                    "\x02"
                    "002000\x03"
                    "D8");
        // vrqctl answers the reply with one byte, which must be ACK.
        acknowledged = camera.Receive(1);
        camera.ClientClosed();
    }});
    const clitest::Outcome run =
        RunVrqctl({"--port", server.Url("rfc2217"), "--model", "4", "get", "10"});
    // Join waits for the lambda, so acknowledged is set before it is compared.
    server.Join();
    EXPECT_EQ(run.status, 0) << run.err;
    // The value comes from the frame after the subnegotiations, so a run that took the hidden
    // frame would print something else.
    EXPECT_EQ(run.out, "32\n");
    EXPECT_EQ(acknowledged, "\x06");
}

} // namespace
