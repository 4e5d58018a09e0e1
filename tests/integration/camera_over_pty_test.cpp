/*
 * Integration tests that drive a CCameraUnit against a PtyCamera simulator whose pseudo-terminal
 * is mapped to COM 1 through the VRQ_COM1 environment variable. Each test calls Connect first, or
 * sets up the same mapping itself, and then exchanges messages while checking the return codes,
 * the exact messages the simulator received, how long the exchange took and the error texts the
 * notifier collected. Faults are injected between exchanges with SetFaults. Each call starts from
 * a default FaultSet, so a test restates every fault it still wants.
 */
#include "camera_model.h"
#include "camera_unit.h"
#include "expected_traffic.h"
#include "model_test_names.h"
#include "pty_camera.h"
#include "recording_notifier.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, truncated, so the timing bounds below leave a few
// milliseconds of slack.
std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A camera unit for `model` on COM 1, which is a simulated camera's pty.
class CameraOverPty : public testing::Test {
protected:
    // The simulator must be running and its slave path must be in VRQ_COM1 before OpenComLink,
    // because COM 1 is resolved through that variable. value() throws if the simulator fails to
    // start. A failed ASSERT_EQ here only returns from Connect, so the calling test goes on.
    void Connect(int model) {
        camera = PtyCamera::Start(model).value();
        setenv("VRQ_COM1", camera->SlavePath().c_str(), 1);
        unit = std::make_unique<CCameraUnit>();
        unit->BuildTable(model);
        unit->ResetAllValues();
        ASSERT_EQ(unit->OpenComLink(1, 9600), 0);
    }
    // Removes the mapping so a later test cannot open this test's pty by accident.
    void TearDown() override { unsetenv("VRQ_COM1"); }

    // The lambda edits a fresh FaultSet, so a fault set by an earlier call is dropped unless the
    // lambda sets it again.
    void SetFaults(const std::function<void(FaultSet&)>& change) {
        FaultSet faults;
        change(faults);
        camera->SetFaults(faults);
    }

    // The tests expect its errors list to be empty, or to hold exactly the quoted messages.
    RecordingNotifier notifier;
    std::unique_ptr<PtyCamera> camera;
    std::unique_ptr<CCameraUnit> unit;
};

// Runs each TEST_P once per model number from 0 to kModelCount - 1, since Range excludes its end.
class EveryModel : public CameraOverPty, public testing::WithParamInterface<int> {};

TEST_P(EveryModel, ReadAllAndWriteAllPutTheExactMessagesOnTheWire) {
    const int model = GetParam();
    Connect(model);
    // ReadAllParameters returns 1 on success, while WriteAllParameters below returns 0 on success.
    ASSERT_EQ(unit->ReadAllParameters(), 1);
    EXPECT_EQ(camera->ReceivedMessages(), traffic::ReadAll(*unit));
    // Models with accelerated readout take one exchange more: 50 messages instead of 49.
    EXPECT_EQ(camera->ReceivedMessages().size(), HasAcceleratedReadout(model) ? 50u : 49u);
    EXPECT_EQ(unit->GetValue(Param::Gain, false), unit->GetDefault(Param::Gain, false));
    EXPECT_EQ(unit->GetValue(Param::PartialWidth, false),
              unit->GetDefault(Param::PartialWidth, false));
    // The black level read from the simulator is 0 for models 4 and up and 25 below that.
    EXPECT_EQ(unit->GetValue(Param::BlackLevel, false), model >= 4 ? 0 : 25);

    camera->ClearReceived();
    std::vector<int> values(kParamCount);
    for (int i = 0; i < kParamCount; ++i) {
        // Even indices get their maximum and odd ones get one less. For example, index 3 with a
        // maximum of 1023 is set to 1022.
        values[static_cast<std::size_t>(i)] = unit->GetMaximum(i, false) - (i % 2);
        unit->SetValue(i, values[static_cast<std::size_t>(i)], false);
    }
    ASSERT_EQ(unit->WriteAllParameters(), 0);
    EXPECT_EQ(camera->ReceivedMessages(), traffic::WriteAll(*unit, values));
    EXPECT_EQ(camera->ReceivedMessages().size(), HasAcceleratedReadout(model) ? 27u : 26u);

    // What was written reads back.
    unit->ResetAllValues();
    ASSERT_EQ(unit->ReadParameter(Param::Gain), 1);
    EXPECT_EQ(unit->GetValue(Param::Gain, false), values[Param::Gain]);
    EXPECT_TRUE(notifier.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, testing::Range(0, kModelCount),
                         testnames::ModelCaseName);

TEST_F(CameraOverPty, SilentCameraTimesOutAfterFourEnquiries) {
    Connect(0);
    SetFaults([](FaultSet& f) { f.silent = true; });
    const auto start = Clock::now();
    // The write fails with -5 and reports the time-out text. The elapsed time must fall between
    // 4000 ms less 50 ms of slack and 5000 ms.
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 5), -5);
    const auto elapsed = MsSince(start);
    EXPECT_GE(elapsed, 4000 - 50);
    EXPECT_LT(elapsed, 5000);
    EXPECT_EQ(notifier.errors,
              std::vector<std::string>{
                  "ERROR - Communication time out detected.\nCheck the connection."});
    // The failed write leaves the gain at its reset value.
    EXPECT_EQ(unit->GetValue(Param::Gain, false), 0);
}

TEST_F(CameraOverPty, NakStorms) {
    Connect(0);
    SetFaults([](FaultSet& f) { f.nakFrames = 3; });
    // Three NAKs are outlasted. Four make the write fail with -20, and the gain keeps the 7 from
    // the earlier successful write.
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 7), 1)
        << "three NAKs, then the fourth frame is taken";
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 8), -20);
    EXPECT_EQ(unit->GetValue(Param::Gain, false), 7);
    EXPECT_EQ(notifier.errors.size(), 1u);
}

TEST_F(CameraOverPty, CorruptedRepliesAreRejectedAndAskedForAgain) {
    Connect(0);
    // Gives the simulator a known gain of 300. The local value is then zeroed before each read, so
    // a 300 afterwards proves the read went over the wire.
    unit->WriteParameter(Param::Gain, 300);
    camera->ClearReceived();
    SetFaults([](FaultSet& f) { f.corruptReplies = 2; });
    unit->SetValue(Param::Gain, 0, false);
    EXPECT_EQ(unit->ReadParameter(Param::Gain), 1);
    EXPECT_EQ(unit->GetValue(Param::Gain, false), 300);
    // Two corrupt replies are rejected and resent within one attempt. Four end that attempt, so a
    // second request is sent and the read still succeeds.
    EXPECT_EQ(camera->ReceivedMessages().size(), 1u) << "resent replies need no new request";

    camera->ClearReceived();
    SetFaults([](FaultSet& f) { f.corruptReplies = 4; });
    unit->SetValue(Param::Gain, 0, false);
    EXPECT_EQ(unit->ReadParameter(Param::Gain), 1);
    EXPECT_EQ(camera->ReceivedMessages().size(), 2u)
        << "four rejections start a new message attempt";
    EXPECT_TRUE(notifier.errors.empty());
}

// A camera that resends its reply after every NAK, with a run of corrupted
// replies, over a line paced at the port's speed. Four message attempts of
// four rejected replies each: fifteen corrupt replies still leave the last
// one good, sixteen end with the checksum code. The reply resent after the
// fourth NAK of an attempt is still on the line when the attempt ends; the
// next ENQ must not take its bytes for the camera's answer.
struct ResendCase {
    // Line speed, used both to open the link and to pace the simulator.
    int baud;
    // Length of the run of corrupted replies the simulator sends.
    int corrupt;
    // Expected return of ReadParameter: 1 on success, -25 with the checksum code.
    int result;
};

// gtest prints a parameter with this in failure messages.
void PrintTo(const ResendCase& c, std::ostream* out) {
    *out << c.corrupt << " corrupt replies at " << c.baud << " baud";
}

class ResendingCamera : public CameraOverPty, public testing::WithParamInterface<ResendCase> {};

TEST_P(ResendingCamera, CorruptRepliesAreOutlastedOrEndWithTheChecksumCode) {
    const ResendCase c = GetParam();
    Connect(0);
    // Reopens at the case's speed, after Connect had opened at 9600.
    ASSERT_EQ(unit->OpenComLink(1, c.baud), 0);
    ASSERT_EQ(unit->WriteParameter(Param::Gain, 300), 1);
    camera->ClearReceived();
    SetFaults([&](FaultSet& f) {
        f.paceBaud = c.baud;
        f.corruptReplies = c.corrupt;
    });
    unit->SetValue(Param::Gain, 0, false);
    const auto start = Clock::now();
    EXPECT_EQ(unit->ReadParameter(Param::Gain), c.result);
    EXPECT_LT(MsSince(start), 3000) << "line time and settling only, no time-out waited out";
    // One request per four rejections, capped at four attempts. For example, 5 corrupt gives 5/4 +
    // 1 = 2 requests, 15 gives 4, and 16 gives 5, capped to 4.
    const std::size_t attempts = static_cast<std::size_t>(c.corrupt / 4 + 1);
    EXPECT_EQ(camera->ReceivedMessages().size(), std::min<std::size_t>(attempts, 4))
        << "one request per message attempt";
    if (c.result > 0) {
        EXPECT_EQ(unit->GetValue(Param::Gain, false), 300);
        EXPECT_TRUE(notifier.errors.empty());
    } else {
        // LastError holds the positive code, while the call returned it negated as -25.
        EXPECT_EQ(unit->LastError(), 25);
        EXPECT_EQ(notifier.errors,
                  std::vector<std::string>{
                      "ERROR - Check sum code mismatched in received data from camera unit."});
    }

    // The line is left clean: the next exchange goes through at once.
    SetFaults([&](FaultSet& f) { f.paceBaud = c.baud; });
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 301), 1);
}

// The same runs are used at both speeds: 4 is the first run that needs a second request, 15 the
// last one that still succeeds, and 16 the one that fails. Names come out as, for example,
// 16CorruptAt9600Baud.
INSTANTIATE_TEST_SUITE_P(PacedLine, ResendingCamera,
                         testing::Values(ResendCase{9600, 4, 1}, ResendCase{9600, 5, 1},
                                         ResendCase{9600, 8, 1}, ResendCase{9600, 15, 1},
                                         ResendCase{9600, 16, -25}, ResendCase{38400, 4, 1},
                                         ResendCase{38400, 5, 1}, ResendCase{38400, 8, 1},
                                         ResendCase{38400, 15, 1}, ResendCase{38400, 16, -25}),
                         [](const testing::TestParamInfo<ResendCase>& info) {
                             return std::to_string(info.param.corrupt) + "CorruptAt" +
                                    std::to_string(info.param.baud) + "Baud";
                         });

TEST_F(CameraOverPty, StrayBytesBeforeTheReplyAreSkipped) {
    Connect(0);
    // Three bytes arrive ahead of the reply. The read of all parameters must still succeed and
    // decode the shutter value the simulator holds.
    SetFaults([](FaultSet& f) { f.strayBytes = {0x06, 0x15, 'x'}; });
    EXPECT_EQ(unit->ReadAllParameters(), 1);
    EXPECT_EQ(unit->GetValue(Param::ProgrammableShutter, false), 929);
    EXPECT_TRUE(notifier.errors.empty());
}

TEST_F(CameraOverPty, CameraGoneMidExchangeIsAnIoErrorAtOnce) {
    Connect(0);
    // The reply delay of 3000 ms is far longer than the 200 ms after which the thread stops the
    // simulator. The read must therefore end on the I/O error well before that delay runs out.
    SetFaults([](FaultSet& f) { f.replyDelayMs = 3000; });
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        camera->Stop();
    });
    const auto start = Clock::now();
    EXPECT_EQ(unit->ReadParameter(Param::Gain), -11);
    // Joined after the read so the simulator is stopped before the checks.
    unplug.join();
    EXPECT_LT(MsSince(start), 1500) << "no time-out is waited out once the device is gone";
    EXPECT_EQ(notifier.errors, std::vector<std::string>{"ERROR - Serial communication I/O error."});
}

TEST_F(CameraOverPty, RestartedSimulatorIsPickedUpOnTheSamePath) {
    // A fixed path per process lets the restarted simulator appear under the name the link already
    // resolved.
    const std::string path = "/tmp/vrq-replug-" + std::to_string(getpid());
    camera = PtyCamera::Start(0, path).value();
    setenv("VRQ_COM1", path.c_str(), 1);
    unit = std::make_unique<CCameraUnit>();
    unit->BuildTable(0);
    ASSERT_EQ(unit->OpenComLink(1, 9600), 0);
    ASSERT_EQ(unit->WriteParameter(Param::Gain, 1), 1);
    camera.reset();
    // With the simulator gone, the write only has to fail with some negative code.
    EXPECT_LT(unit->WriteParameter(Param::Gain, 2), 0);
    camera = PtyCamera::Start(0, path).value();
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 3), 1) << "no restart of the program needed";
    // Only the last write's message is listed, since the new simulator starts with an empty
    // record.
    EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{"01FF010C000300"});
}

TEST_F(CameraOverPty, SecondLinkToTheSamePortIsRefused) {
    Connect(0);
    CSerialLink other;
    // The busy COM 1 is refused with -4, and the refused link stays closed.
    EXPECT_EQ(other.OpenComPort(1, 9600), -4);
    EXPECT_FALSE(other.IsPortOpen());
    EXPECT_EQ(unit->WriteParameter(Param::Gain, 9), 1) << "the first link is undisturbed";
}

TEST_F(CameraOverPty, PortNumberEleven) {
    Connect(0);
    // Port 11 is refused with -2. The earlier port is closed anyway, but its number stays at 1.
    EXPECT_EQ(unit->OpenComLink(11, 9600), -2);
    EXPECT_FALSE(unit->IsPortOpen()) << "the previous port was closed first";
    EXPECT_EQ(unit->PortNumber(), 1);
}

} // namespace
