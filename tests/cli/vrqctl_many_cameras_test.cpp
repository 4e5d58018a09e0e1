// vrqctl on several cameras in one run: each vrq-camsim on its own
// pseudo-terminal, all driven at once.
#include "device_server.h"
#include "json_document.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using clitest::Camsim;
using clitest::Child;
using clitest::FileText;
using clitest::Lines;
using clitest::NowMs;
using clitest::RunVrqctl;
using clitest::TempDir;
using clitest::WriteBytes;

// The devices as repeated --port options, then the command.
std::vector<std::string> OnEvery(const std::vector<const Camsim*>& cameras,
                                 std::vector<std::string> command) {
    std::vector<std::string> arguments;
    for (const Camsim* camera : cameras) {
        // Devices keep the order given, which is the order the tests below expect their answers
        // in.
        arguments.insert(arguments.end(), {"--port", camera->Link()});
    }
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

TEST(VrqctlManyCameras, ASilentCameraFailsAloneAndCostsOneTimeOut) {
    TempDir dir;
    // The time is taken around the whole vrqctl run, process start included.
    Camsim first(dir, {});
    Camsim silent(dir, {"--fault", "silent"});
    Camsim third(dir, {});
    ASSERT_TRUE(first.Serving() && silent.Serving() && third.Serving());
    const std::int64_t start = NowMs();
    const clitest::Outcome run = RunVrqctl(OnEvery({&first, &silent, &third}, {"get", "gain"}));
    const std::int64_t elapsed = NowMs() - start;
    // One failure makes the run exit 1, yet the two answering cameras still print "device: value"
    // lines in --port order. Gain reads 0 on a simulator left as started.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{first.Link() + ": 0", third.Link() + ": 0"}));
    const auto complaints = Lines(run.err);
    ASSERT_FALSE(complaints.empty());
    // stderr opens with the silent camera's time-out message and closes with a summary naming each
    // failed device and its error code.
    EXPECT_EQ(complaints.front(),
              "vrqctl: " + silent.Link() + ": ERROR - Communication time out detected.");
    EXPECT_EQ(complaints.back(), "vrqctl: 1 of 3 cameras failed: " + silent.Link() + " (error 5)");
    // One silent camera costs four enquiries of a second; in turn, three
    // cameras of which one is silent would cost no less, but three silent
    // ones would cost three times as much: the bound tells them apart.
    EXPECT_GE(elapsed, 4000 - 100);
    EXPECT_LT(elapsed, 7000) << "the cameras wait at the same time, not one after the other";
}

TEST(VrqctlManyCameras, AllSilentCostsOneTimeOutNotThree) {
    TempDir dir;
    Camsim a(dir, {"--fault", "silent"});
    Camsim b(dir, {"--fault", "silent"});
    Camsim c(dir, {"--fault", "silent"});
    ASSERT_TRUE(a.Serving() && b.Serving() && c.Serving());
    const std::int64_t start = NowMs();
    const clitest::Outcome run = RunVrqctl(OnEvery({&a, &b, &c}, {"get", "gain"}));
    // Waited in turn, three silent cameras would take about twelve seconds, so this bound shows
    // that the waits overlap.
    EXPECT_LT(NowMs() - start, 8000);
    EXPECT_EQ(run.status, 1);
    // The summary lists all three failures in --port order.
    EXPECT_EQ(Lines(run.err).back(), "vrqctl: 3 of 3 cameras failed: " + a.Link() + " (error 5), " +
                                         b.Link() + " (error 5), " + c.Link() + " (error 5)");
}

TEST(VrqctlManyCameras, LoadWritesTheFileToEveryCamera) {
    TempDir dir;
    const std::string file = dir / "line.h57";
    {
        Camsim source(dir, {});
        ASSERT_TRUE(source.Serving());
        for (const auto& [name, value] : {std::pair{"gain", "300"}, {"black level", "31"}}) {
            ASSERT_EQ(RunVrqctl({"--port", source.Link(), "set", name, value}).status, 0);
        }
        ASSERT_EQ(RunVrqctl({"--port", source.Link(), "save", file}).status, 0);
    }
    std::vector<std::unique_ptr<Camsim>> cameras;
    std::vector<const Camsim*> all;
    for (int i = 0; i < 3; ++i) {
        // Each target logs to a file named by its index in the scratch folder.
        cameras.push_back(std::make_unique<Camsim>(
            dir, std::vector<std::string>{"--log", dir / std::to_string(i)}));
        ASSERT_TRUE(cameras.back()->Serving());
        all.push_back(cameras.back().get());
    }
    const clitest::Outcome load = RunVrqctl(OnEvery(all, {"load", file}));
    ASSERT_EQ(load.status, 0) << load.err;
    // A successful load prints nothing on stdout or on stderr.
    EXPECT_EQ(load.out + load.err, "");
    for (int i = 0; i < 3; ++i) {
        // The model name is read first (the model is not given), then the
        // full write follows.
        std::vector<std::string> written;
        // Only messages starting with 01FF01 are counted. Each camera must get 26 of them,
        // including the message the device-server test below calls the write of gain 300.
        for (const std::string& message : Lines(FileText(dir / std::to_string(i)))) {
            if (message.rfind("01FF01", 0) == 0) {
                written.push_back(message);
            }
        }
        EXPECT_EQ(written.size(), 26u) << "camera " << i;
        EXPECT_NE(std::find(written.begin(), written.end(), "01FF010C012C00"), written.end());
        EXPECT_NE(std::find(written.begin(), written.end(), "01FF01171F0000"), written.end());
    }
    // All three cameras read back the gain carried by the file.
    const clitest::Outcome gains = RunVrqctl(OnEvery(all, {"get", "gain"}));
    ASSERT_EQ(gains.status, 0) << gains.err;
    EXPECT_EQ(Lines(gains.out),
              (std::vector<std::string>{all[0]->Link() + ": 300", all[1]->Link() + ": 300",
                                        all[2]->Link() + ": 300"}));
}

// A line of cameras, some on local ports and some behind a device server on
// the plant network, all loaded in one run.
TEST(VrqctlManyCameras, LoadReachesCamerasOnLocalPortsAndBehindADeviceServer) {
    ASSERT_FALSE(DeviceServer::Program().empty()) << "ser2net is not installed";
    TempDir dir;
    Camsim local(dir, {"--log", dir / "local.log"});
    Camsim remote(dir, {"--log", dir / "remote.log"});
    Camsim raw(dir, {"--log", dir / "raw.log"});
    ASSERT_TRUE(local.Serving() && remote.Serving() && raw.Serving());
    // remote is reached through ser2net's RFC 2217 URL and raw through its raw TCP URL. local is
    // both the source of the file and one of the three targets.
    DeviceServer remoteServer(remote.Link());
    DeviceServer rawServer(raw.Link());
    ASSERT_TRUE(remoteServer.Ready() && rawServer.Ready());
    const std::string file = dir / "line.h57";
    ASSERT_EQ(RunVrqctl({"--port", local.Link(), "set", "gain", "300"}).status, 0);
    ASSERT_EQ(RunVrqctl({"--port", local.Link(), "save", file}).status, 0);

    const clitest::Outcome load =
        RunVrqctl({"--port", local.Link(), "--port", remoteServer.TelnetUrl(), "--port",
                   rawServer.RawUrl(), "load", file});
    ASSERT_EQ(load.status, 0) << load.err;
    // Each networked simulator's own log must hold the gain-300 write, so the write went through
    // ser2net and not only to local.
    for (const std::string log : {"remote.log", "raw.log"}) {
        const auto received = Lines(FileText(dir / log));
        EXPECT_NE(std::find(received.begin(), received.end(), "01FF010C012C00"), received.end())
            << log << " has no write of gain 300";
    }
    const clitest::Outcome gains = RunVrqctl(
        {"--port", remoteServer.TelnetUrl(), "--port", rawServer.RawUrl(), "get", "gain"});
    EXPECT_EQ(Lines(gains.out), (std::vector<std::string>{remoteServer.TelnetUrl() + ": 300",
                                                          rawServer.RawUrl() + ": 300"}))
        << gains.err;
}

TEST(VrqctlManyCameras, SaveIntoAFolderWritesOneFileNamedAfterEachDevice) {
    TempDir dir;
    Camsim first(dir, {});
    Camsim second(dir, {});
    ASSERT_TRUE(first.Serving() && second.Serving());
    // The second camera differs from the first by its gain alone, which lets the two saved files
    // be told apart.
    ASSERT_EQ(RunVrqctl({"--port", second.Link(), "set", "gain", "77"}).status, 0);
    const std::string folder = dir / "saved";
    std::filesystem::create_directory(folder);
    // The trailing slash asks for a folder; with several cameras, save refuses anything else.
    const clitest::Outcome save = RunVrqctl(OnEvery({&first, &second}, {"save", folder + "/"}));
    ASSERT_EQ(save.status, 0) << save.err;
    // The link loses its first character, the leading slash, and every further slash becomes an
    // underscore. A link /tmp/d/pty0 would give tmp_d_pty0.H57 in the folder.
    auto named = [&](const Camsim& camera) {
        std::string name = camera.Link().substr(1);
        std::replace(name.begin(), name.end(), '/', '_');
        return folder + "/" + name + ".H57";
    };
    const std::string firstFile = FileText(named(first));
    const std::string secondFile = FileText(named(second));
    // Both files must be 540 bytes long.
    ASSERT_EQ(firstFile.size(), 540u) << named(first);
    ASSERT_EQ(secondFile.size(), 540u) << named(second);
    EXPECT_NE(firstFile, secondFile) << "each file holds its own camera's settings";
    const clitest::Outcome shown = RunVrqctl({"show", named(second)});
    EXPECT_EQ(Lines(shown.out).at(10), "10\tGAIN\t77");
}

// One camera, its model read from the camera: the folder is named with or
// without its slash, as with several cameras.
TEST(VrqctlManyCameras, OneCameraSavesIntoAFolderNamedAfterItsDevice) {
    TempDir dir;
    Camsim camera(dir, {"--model", "4"});
    ASSERT_TRUE(camera.Serving());
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "set", "gain", "77"}).status, 0);
    // The same naming rule as with several cameras: drop the first character and replace the
    // remaining slashes.
    std::string name = camera.Link().substr(1);
    std::replace(name.begin(), name.end(), '/', '_');
    // Both spellings are tried. A trailing slash is stripped to get the folder, so the folder is
    // created and the file path built without a doubled slash.
    for (const std::string& given : {dir / "slash/", dir / "plain"}) {
        const std::string folder = given.back() == '/' ? given.substr(0, given.size() - 1) : given;
        std::filesystem::create_directory(folder);
        const clitest::Outcome save = RunVrqctl({"--port", camera.Link(), "save", given});
        ASSERT_EQ(save.status, 0) << given << ": " << save.err;
        const std::string file = folder + "/" + name + ".H57";
        ASSERT_EQ(FileText(file).size(), 540u) << file;
        EXPECT_EQ(Lines(RunVrqctl({"show", file}).out).at(10), "10\tGAIN\t77") << file;
    }
}

TEST(VrqctlManyCameras, CamerasOfDifferentModelsNeedTheModelGiven) {
    TempDir dir;
    Camsim older(dir, {"--model", "0"});
    Camsim newer(dir, {"--model", "4"});
    ASSERT_TRUE(older.Serving() && newer.Serving());
    // Without --model, cameras reporting different models stop the run with status 1 and no
    // output, and the message lists each device with the model it reported.
    const clitest::Outcome guessed = RunVrqctl(OnEvery({&older, &newer}, {"get", "gain"}));
    EXPECT_EQ(guessed.status, 1);
    EXPECT_EQ(guessed.out, "");
    EXPECT_NE(guessed.err.find("vrqctl: the cameras report different models (" + older.Link() +
                               " VR-Q410PLK/SLK, " + newer.Link() + " VR-Q440PLK/SLK)"),
              std::string::npos)
        << guessed.err;
    // With --model 0 given, both cameras answer and the run succeeds, the model-4 simulator
    // included.
    const clitest::Outcome given =
        RunVrqctl(OnEvery({&older, &newer}, {"--model", "0", "get", "gain"}));
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(Lines(given.out).size(), 2u);
}

TEST(VrqctlManyCameras, JsonGivesOneObjectPerCamera) {
    TempDir dir;
    Camsim working(dir, {});
    Camsim nakking(dir, {"--fault", "nak=99"});
    ASSERT_TRUE(working.Serving() && nakking.Serving());
    // nak=99 makes the second simulator answer wrongly. With --json each camera gets one line in
    // --port order: either ok with the model and parameters, or an error object with a code and
    // message. One failure still makes the status 1.
    const clitest::Outcome run =
        RunVrqctl(OnEvery({&working, &nakking}, {"--json", "get", "gain"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "{\"device\":\"" + working.Link() +
                      "\",\"ok\":true,\"result\":{\"model\":\"VR-Q410PLK/SLK\",\"parameters\":"
                      "[{\"index\":10,\"name\":\"GAIN\",\"value\":0,\"text\":\"0.00 dB\"}]}}",
                  "{\"device\":\"" + nakking.Link() +
                      "\",\"ok\":false,\"error\":{\"code\":20,\"message\":"
                      "\"ERROR - Unexpected character received from camera unit.\"}}"}));
    std::string problem;
    // Whatever ParsedAnswers leaves in problem is printed if it rejects the output.
    EXPECT_TRUE(clitest::ParsedAnswers(run.out, problem)) << problem;
}

TEST(VrqctlManyCameras, PortsFileListsTheDevices) {
    TempDir dir;
    Camsim first(dir, {});
    Camsim second(dir, {});
    ASSERT_TRUE(first.Serving() && second.Serving());
    const std::string list = dir / "line-3.ports";
    // The file mixes a comment line, an empty line and a device padded with spaces. Only the two
    // devices are used, in file order, and black level reads 25 on fresh simulators.
    WriteBytes(list,
               "# line 3, left to right\n" + first.Link() + "\n\n  " + second.Link() + "  \n");
    const clitest::Outcome run = RunVrqctl({"--ports-file", list, "get", "black level"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{first.Link() + ": 25", second.Link() + ": 25"}));
}

TEST(VrqctlManyCameras, CommandLineMistakesAreRefusedBeforeAnyCameraIsOpened) {
    TempDir dir;
    WriteBytes(dir / "empty.ports", "# nothing yet\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // None of these devices exist, so status 2 with empty stdout shows that each mistake is
    // refused before any open: save to one file with two cameras, --trace with two, an unreadable
    // ports file, and one holding only a comment.
    const std::vector<Case> cases = {
        {{"--port", "/nonexistent/a", "--port", "/nonexistent/b", "save", dir / "one.h57"},
         "with several cameras, save takes a folder: save DIR/"},
        {{"--port", "/nonexistent/a", "--port", "/nonexistent/b", "--trace", "read-all"},
         "--trace follows one camera"},
        {{"--ports-file", dir / "missing.ports", "read-all"}, "cannot read the ports file"},
        {{"--ports-file", dir / "empty.ports", "read-all"},
         "the ports file '" + dir / "empty.ports" + "' lists no device"},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the message of its case.
        SCOPED_TRACE(c.message);
        const clitest::Outcome run = RunVrqctl(c.arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("vrqctl: " + c.message), std::string::npos) << run.err;
    }
}

// A name that cannot lead to a line is known before anything is sent: no
// camera is opened, so the good ones listed before it are not written either.
TEST(VrqctlManyCameras, AMalformedDeviceNameIsRefusedBeforeAnyCameraIsOpened) {
    TempDir dir;
    const std::string log = dir / "received.log";
    Camsim camera(dir, {"--log", log});
    ASSERT_TRUE(camera.Serving());
    const std::string list = dir / "line.ports";
    // The ports file lists the working camera first, then a URL without a port.
    WriteBytes(list, camera.Link() + "\nrfc2217://127.0.0.1\n");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    };
    // --com N takes its device from VRQ_COMn, and the refusal names both the COM number and what
    // it maps to. A port above 65535 is refused like a missing host or port.
    const std::vector<Case> cases = {
        {{"--ports-file", list}, {}, "rfc2217://127.0.0.1: the port is missing"},
        {{"--port", camera.Link(), "--port", "socket://:4001"},
         {},
         "socket://:4001: the host is missing"},
        {{"--port", "socket://127.0.0.1:99999"},
         {},
         "socket://127.0.0.1:99999: the port must be a number from 1 to 65535"},
        {{"--com", "1", "--com", "2"},
         {"VRQ_COM1=" + camera.Link(), "VRQ_COM2=rfc2217://plant-server"},
         "COM2 maps to rfc2217://plant-server: the port is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = c.arguments;
        // write-all sends to any camera that gets opened, so the empty log at the end shows that
        // the good camera listed before the bad name received nothing.
        arguments.insert(arguments.end(), {"--model", "0", "write-all"});
        const clitest::Outcome run = RunVrqctl(arguments, c.environment);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("vrqctl: " + c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(FileText(log), "") << "nothing reached the camera";
}

// vrqctl under an address-space limit that leaves room for a few dozen
// threads' stacks only.
clitest::Outcome RunVrqctlWithLittleMemory(const std::vector<std::string>& arguments) {
    // sh runs the quoted script with $0 set to VRQCTL_PATH and "$@" to the arguments, so exec
    // replaces the shell with vrqctl under the limit. ulimit -v counts kibibytes, so 200000 is
    // about 195 MiB.
    std::vector<std::string> shell = {"-c", "ulimit -v 200000 && exec \"$0\" \"$@\"", VRQCTL_PATH};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    Child child("/bin/sh", shell);
    // A child that never starts yields a default Outcome.
    return child.Started() ? child.Finish() : clitest::Outcome{};
}

TEST(VrqctlManyCameras, AThreadThatCannotStartFailsItsCameraNotTheRun) {
    // A build that cannot even print its version under the limit is skipped rather than failed.
    if (RunVrqctlWithLittleMemory({"--version"}).status != 0) {
        GTEST_SKIP() << "this build cannot start under the limit (a sanitizer's shadow memory)";
    }
    std::vector<std::string> arguments = {"--model", "0"};
    // A hundred ports, each wanting its own thread, exceed what the limit leaves room for. None of
    // the paths exist, so every camera fails one way or the other.
    for (int n = 1; n <= 100; ++n) {
        arguments.insert(arguments.end(), {"--port", "/nonexistent/tty" + std::to_string(n)});
    }
    arguments.insert(arguments.end(), {"get", "gain"});
    const clitest::Outcome run = RunVrqctlWithLittleMemory(arguments);
    // The run must still end normally with status 1, at least one camera must report the thread
    // failure, and the summary must count all 100.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(": cannot start a thread for this camera: "), std::string::npos)
        << run.err;
    EXPECT_NE(Lines(run.err).back().find("vrqctl: 100 of 100 cameras failed: "), std::string::npos)
        << run.err;
}

// A ports file is read as a bounded regular file of text: a device, a FIFO,
// a huge file or one in another encoding is refused at once, naming the line
// that is not text, in a message that is itself plain text.
TEST(VrqctlManyCameras, APortsFileThatIsNoTextFileIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir / "fifo.ports";
    // A FIFO with no writer: opening it for reading would block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("/dev/ttyUSB0\n")) {
        utf16 += std::string{c, '\0'};
    }
    WriteBytes(dir / "utf16.ports", utf16);
    WriteBytes(dir / "binary.ports", "/dev/ttyUSB0\n# two\n/dev/tty\x01\xFE\n");
    WriteBytes(dir / "latin1.ports", "/dev/ttyUSB0\n/dev/caf\xE9\n");
    // One byte over 1 MiB and all '#', so only its size can get it refused.
    WriteBytes(dir / "huge.ports", std::string(1024 * 1024 + 1, '#'));
    struct Case {
        std::string file;
        std::string message;
    };
    // /dev/zero never ends and the FIFO would block, so both must be refused as not regular files
    // before any read.
    const std::vector<Case> cases = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {dir / "utf16.ports", "'" + dir / "utf16.ports" + "', line 1, is not text"},
        {dir / "binary.ports", "'" + dir / "binary.ports" + "', line 3, is not text"},
        {dir / "latin1.ports", "'" + dir / "latin1.ports" + "', line 2, is not text"},
        {dir / "huge.ports", "is larger than 1024 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::int64_t start = NowMs();
        const clitest::Outcome run =
            RunVrqctl({"--ports-file", c.file, "--model", "0", "get", "0"});
        // The 2000 ms bound shows that no case waited on its file or read it to the end.
        EXPECT_LT(NowMs() - start, 2000);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("vrqctl: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The error must stay short: it starts with "vrqctl: ", has at most four lines, and holds
        // only printable ASCII and newlines, so no raw byte of the file is echoed.
        EXPECT_LE(Lines(run.err).size(), 4u) << run.err;
        for (char byte : run.err) {
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << run.err;
        }
    }
}

// Two frame grabbers' libraries, each loaded once in the one process, each
// camera on its own thread; a library that cannot be loaded fails alone.
TEST(VrqctlManyCameras, SeveralLibrariesServeTheirCamerasAtOnce) {
    TempDir dir;
    const std::string first = dir / "libgrabber-a.so";
    const std::string second = dir / "libgrabber-b.so";
    // Two copies of the simulator library under different names count as two cameras; each answers
    // black level 25, in --library order.
    std::filesystem::copy_file(CLSERSIM_PATH, first);
    std::filesystem::copy_file(CLSERSIM_PATH, second);
    const clitest::Outcome both =
        RunVrqctl({"--library", first, "--library", second, "get", "black level"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(Lines(both.out), (std::vector<std::string>{first + ": 25", second + ": 25"}));

    // A library that does not exist fails alone with error 4, while the other still answers; the
    // run exits 1.
    const std::string missing = dir / "libmissing.so";
    const clitest::Outcome one =
        RunVrqctl({"--library", first, "--library", missing, "get", "black level"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(Lines(one.out), (std::vector<std::string>{first + ": 25"}));
    EXPECT_EQ(Lines(one.err).back(), "vrqctl: 1 of 2 cameras failed: " + missing + " (error 4)");
}

// Two links driving one camera at once would mix their exchanges, and a
// library's port is one camera however its file is named: a camera named
// twice, under any of its names, is refused before anything is opened.
TEST(VrqctlManyCameras, ACameraNamedTwiceIsRefusedBeforeAnythingIsSent) {
    TempDir dir;
    const std::string log = dir / "received.log";
    Camsim camera(dir, {"--log", log});
    Camsim other(dir, {});
    ASSERT_TRUE(camera.Serving() && other.Serving());
    const std::string library = dir / "libgrabber.so";
    // The copy and a symbolic link to it are two names for one library file.
    std::filesystem::copy_file(CLSERSIM_PATH, library);
    std::filesystem::create_symlink(library, dir / "libgrabber-link.so");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    };
    // Duplicates are found after resolving names: the same link twice; a pseudo-terminal's link
    // and slave, resolved to the slave; COM numbers through VRQ_COMn; rfc2217 and socket URLs to
    // one host and port, the host compared without case and shown in brackets; a symlink, resolved
    // to its target; and a bare library name, looked up through CLSERIALPATH.
    const std::vector<Case> cases = {
        {{"--port", camera.Link(), "--port", other.Link(), "--port", camera.Link()},
         {},
         camera.Link() + " is named twice; name each camera once"},
        {{"--port", camera.Link(), "--port", camera.Slave()},
         {},
         camera.Link() + " and " + camera.Slave() + " are the same camera (" + camera.Slave() +
             "); name each camera once"},
        {{"--com", "1", "--com", "2"},
         {"VRQ_COM1=" + camera.Link(), "VRQ_COM2=" + camera.Slave()},
         "COM1 and COM2 are the same camera (" + camera.Slave() + ")"},
        {{"--port", "rfc2217://Plant-Server:4001", "--port", "socket://plant-server:4001"},
         {},
         "rfc2217://Plant-Server:4001 and socket://plant-server:4001 are the same camera "
         "([plant-server]:4001)"},
        {{"--library", library, "--library", dir / "libgrabber-link.so"},
         {},
         library + " and " + dir / "libgrabber-link.so" + " are the same camera (" + library + ")"},
        {{"--library", "libgrabber.so", "--library", library},
         {"CLSERIALPATH=" + dir.Path().string()},
         "libgrabber.so and " + library + " are the same camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = c.arguments;
        // A write is appended, so any camera that got opened would show it in its log.
        arguments.insert(arguments.end(), {"set", "gain", "300"});
        const clitest::Outcome run = RunVrqctl(arguments, c.environment);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("vrqctl: " + c.message), std::string::npos) << run.err;
    }
    // An empty log shows that every duplicate was refused before the camera was opened.
    EXPECT_EQ(FileText(log), "") << "nothing reached the camera";
    // The same two cameras, each named once, are accepted, so the refusals came from the
    // duplicates alone.
    EXPECT_EQ(RunVrqctl({"--port", camera.Link(), "--port", other.Link(), "get", "gain"}).status, 0)
        << "two cameras, each named once";
}

} // namespace
