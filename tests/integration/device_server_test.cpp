// The camera unit reaching a simulated camera through a real ser2net on
// 127.0.0.1, once over a raw TCP port and once over Telnet with COM Port
// Control, by way of the COM mapping as an operator would set it up.
#include "camera_unit.h"
#include "device_server.h"
#include "expected_traffic.h"
#include "pty_camera.h"
#include "recording_notifier.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

enum class Line { Raw, Telnet };

std::string NameOf(Line line) {
    return line == Line::Raw ? "Raw" : "Rfc2217";
}

void PrintTo(Line line, std::ostream* os) {
    *os << NameOf(line);
}

// A camera unit on COM 1, mapped to the given URL or device.
std::unique_ptr<CCameraUnit> UnitOn(const std::string& device, int baud = 9600) {
    setenv("VRQ_COM1", device.c_str(), 1);
    auto unit = std::make_unique<CCameraUnit>();
    unit->BuildTable(0);
    unit->ResetAllValues();
    const int opened = unit->OpenComLink(1, baud);
    unsetenv("VRQ_COM1");
    EXPECT_EQ(opened, 0) << device << ": " << unit->LastErrorDetail();
    return unit;
}

// One simulated camera behind ser2net.
class BehindDeviceServer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(DeviceServer::Program().empty()) << "ser2net is not installed";
        camera = PtyCamera::Start(0, directory / "camera").value();
        server = std::make_unique<DeviceServer>(camera->LinkPath());
        ASSERT_TRUE(server->Ready()) << "ser2net did not start listening";
    }

    std::string Url(Line line) const {
        return line == Line::Raw ? server->RawUrl() : server->TelnetUrl();
    }

    void SetFaults(PtyCamera& target, const std::function<void(FaultSet&)>& change) {
        FaultSet faults;
        change(faults);
        target.SetFaults(faults);
    }

    RecordingNotifier notifier;
    testproc::TempDir directory;
    std::unique_ptr<PtyCamera> camera;
    std::unique_ptr<DeviceServer> server;
};

class BothLines : public BehindDeviceServer, public testing::WithParamInterface<Line> {};

TEST_P(BothLines, ReadAllAndWriteAllPutTheExactMessagesOnTheWire) {
    const auto unit = UnitOn(Url(GetParam()));
    EXPECT_TRUE(unit->IsPortOpen());
    EXPECT_EQ(unit->PortDevicePath(), Url(GetParam()));
    ASSERT_EQ(unit->ReadAllParameters(), 1) << unit->LastErrorDetail();
    EXPECT_EQ(camera->ReceivedMessages(), traffic::ReadAll(*unit));
    EXPECT_EQ(unit->GetValue(Param::ProgrammableShutter, false), 929);

    camera->ClearReceived();
    std::vector<int> values(kParamCount);
    for (int i = 0; i < kParamCount; ++i) {
        values[static_cast<std::size_t>(i)] = unit->GetMaximum(i, false) - (i % 2);
        unit->SetValue(i, values[static_cast<std::size_t>(i)], false);
    }
    ASSERT_EQ(unit->WriteAllParameters(), 0) << unit->LastErrorDetail();
    EXPECT_EQ(camera->ReceivedMessages(), traffic::WriteAll(*unit, values));
    EXPECT_TRUE(notifier.errors.empty());
}

TEST_P(BothLines, ServerKilledMidExchangeIsErrorElevenAtOnce) {
    const auto unit = UnitOn(Url(GetParam()));
    SetFaults(*camera, [](FaultSet& f) { f.replyDelayMs = 3000; });
    std::thread crash([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server->Kill();
    });
    const auto start = Clock::now();
    EXPECT_EQ(unit->DoReadParameter(Param::Gain), -11);
    const auto elapsed = MsSince(start);
    crash.join();
    EXPECT_EQ(unit->LastError(), 11);
    EXPECT_LT(elapsed, 2500) << "the broken connection is not waited out";
    EXPECT_NE(unit->LastErrorDetail().find(Url(GetParam())), std::string::npos)
        << unit->LastErrorDetail();
}

TEST_P(BothLines, RefusedPortIsErrorFourAtOnce) {
    const int nobody = DeviceServer::FreePorts().first;
    const std::string url = (GetParam() == Line::Raw ? "socket" : "rfc2217") +
                            std::string("://127.0.0.1:") + std::to_string(nobody);
    setenv("VRQ_COM1", url.c_str(), 1);
    CCameraUnit unit;
    const auto start = Clock::now();
    EXPECT_EQ(unit.OpenComLink(1, 9600), -4);
    unsetenv("VRQ_COM1");
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(unit.LastError(), 4);
    EXPECT_NE(unit.LastErrorDetail().find("connection refused"), std::string::npos)
        << unit.LastErrorDetail();
}

// Another client holds the line (another PC of the plant): ser2net says so in
// a line of text and closes the connection. The reason quotes it, where the
// text would otherwise be taken for the camera's bytes; once the other client
// has gone, the camera is reached again. When this side's first bytes reach
// ser2net before it closes, its close is a reset that drops the text it has
// not sent yet: then the reset is the reason.
TEST_P(BothLines, ALineHeldByAnotherClientIsNamedInTheServersWords) {
    // The test's server takes a second connection to one port over the first
    // (kickolduser), so the other client holds the device through the other port.
    auto other = UnitOn(Url(GetParam() == Line::Raw ? Line::Telnet : Line::Raw));
    setenv("VRQ_COM1", Url(GetParam()).c_str(), 1);
    CCameraUnit unit;
    unit.BuildTable(0);
    const int opened = unit.OpenComLink(1, 9600);
    const int result = opened < 0 ? opened : unit.DoReadParameter(Param::Gain);
    EXPECT_EQ(result, GetParam() == Line::Raw ? -11 : -4) << "raw TCP has no handshake to refuse";
    const std::string detail = unit.LastErrorDetail();
    EXPECT_TRUE(detail.find(", saying \"Port's device already in use\"") != std::string::npos ||
                detail.find("the connection was reset by the server") != std::string::npos)
        << detail;

    other.reset();
    const auto start = Clock::now();
    int again = -1;
    while (again < 0 && MsSince(start) < 3000) {
        again = unit.IsPortOpen() ? unit.DoReadParameter(Param::Gain) : unit.OpenComLink(1, 9600);
    }
    unsetenv("VRQ_COM1");
    EXPECT_GE(again, 0) << unit.LastErrorDetail();
    EXPECT_GE(unit.DoReadParameter(Param::Gain), 0) << unit.LastErrorDetail();
}

INSTANTIATE_TEST_SUITE_P(Ser2net, BothLines, testing::Values(Line::Raw, Line::Telnet),
                         [](const testing::TestParamInfo<Line>& info) {
                             return NameOf(info.param);
                         });

// The pseudo-terminal's speed as ser2net left it.
speed_t PtySpeed(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    const bool read = fd >= 0 && ::tcgetattr(fd, &settings) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return read ? ::cfgetospeed(&settings) : 0;
}

// Each open sets the speed anew, so every speed in turn must show on the pty.
TEST_F(BehindDeviceServer, SpeedSetThroughRfc2217ReachesTheDevice) {
    for (const auto& [baud, code] :
         {std::pair{19200, B19200}, std::pair{9600, B9600}, std::pair{38400, B38400}}) {
        const auto unit = UnitOn(server->TelnetUrl(), baud);
        ASSERT_GE(unit->DoReadParameter(Param::Gain), 0) << baud;
        EXPECT_EQ(PtySpeed(camera->SlavePath()), code) << baud;
    }
}

// A camera fault seen over the network is reported as over a local line:
// the same operation on a second camera, on its own pseudo-terminal, gives
// the same code.
struct Fault {
    const char* name;
    std::function<void(FaultSet&)> apply;
    bool read; // a read of the gain, else a write
    int code;
};

struct FaultOnLine {
    Fault fault;
    Line line;
};

void PrintTo(const FaultOnLine& c, std::ostream* os) {
    *os << c.fault.name << " over " << NameOf(c.line);
}

class CameraFaults : public BehindDeviceServer, public testing::WithParamInterface<FaultOnLine> {};

TEST_P(CameraFaults, GiveTheSameCodeAsOverALocalLine) {
    const Fault& fault = GetParam().fault;
    const auto local = PtyCamera::Start(0).value();
    const auto remoteUnit = UnitOn(Url(GetParam().line));
    const auto localUnit = UnitOn(local->SlavePath());
    SetFaults(*camera, fault.apply);
    SetFaults(*local, fault.apply);
    auto operation = [&](CCameraUnit& unit) {
        return fault.read ? unit.DoReadParameter(Param::Gain)
                          : unit.DoWriteParameter(Param::Gain, 5);
    };
    // Both at once: a silent camera costs the full time-out on each.
    auto overLocalLine = std::async(std::launch::async, [&] { return operation(*localUnit); });
    const int overNetwork = operation(*remoteUnit);
    EXPECT_EQ(overNetwork, -fault.code) << remoteUnit->LastErrorDetail();
    EXPECT_EQ(overLocalLine.get(), -fault.code);
}

const Fault kFaults[] = {
    {"Silence", [](FaultSet& f) { f.silent = true; }, false, 5},
    {"NakForEveryFrame", [](FaultSet& f) { f.nakFrames = 4; }, false, 20},
    {"EveryReplyCorrupt", [](FaultSet& f) { f.corruptReplies = 64; }, true, 25},
};

std::vector<FaultOnLine> FaultsOnBothLines() {
    std::vector<FaultOnLine> cases;
    for (const Fault& fault : kFaults) {
        for (Line line : {Line::Raw, Line::Telnet}) {
            cases.push_back({fault, line});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ser2net, CameraFaults, testing::ValuesIn(FaultsOnBothLines()),
                         [](const testing::TestParamInfo<FaultOnLine>& info) {
                             return std::string(info.param.fault.name) + "Over" +
                                    NameOf(info.param.line);
                         });

} // namespace
