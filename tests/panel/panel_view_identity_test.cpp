/*
 * Drives the panel view against a simulated camera to check its identity features: reading vendor,
 * model, serial and version, and writing a serial number. A write leaves records in the profile
 * and in a CP932 CSV log in the current folder. Each test opens a model through the fixture, sets
 * camera registers or refused-frame counts, then works the form by command or click. It then
 * compares the messages the camera received, the boxes shown, the profile value and the log's
 * bytes. A second process holding a lock on the log, and the serial spin control, are covered as
 * well.
 */
#include "cp932.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"
#include "up_down_control.h"

#include <QFile>
#include <QRegularExpression>
#include <QToolButton>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>

namespace {

using namespace PanelId;

// A relative name, so the log lands in the fixture's temporary current folder.
constexpr const char* kLogName = "VR-QXXP(S)LK_Camera_AdjustData.csv";

// The identity area (memory 1, area 0x10) holds two characters per register,
// the first in the low byte.
void SetIdentityRegister(PtyCamera& camera, int address, int value) {
    // Memory 1, area 0x10, with the third value byte always 0; for example 0x4241 stores the bytes
    // 0x41, 0x42, 0.
    camera.SetRegister(
        1, 0x10, address,
        {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8), 0});
}

std::string IdentityRead(int address) {
    // An identity read: the 01FF prefix, command 90, the address in hex, then an all-zero value
    // field.
    return "01FF90" + traffic::Hex(address) + "000000";
}

// Four writes with command 10 to addresses 0x10..0x13, carrying the digits of "1234567" as 31 32,
// 33 34, 35 36, and finally 37 alone.
const std::vector<std::string> kSerialWrites = {"01FF1010313200", "01FF1011333400",
                                                "01FF1012353600", "01FF1013370000"};
// The password message every serial write in these tests begins with, refused texts included.
constexpr const char* kPasswordWrite = "01FF01603A5C00";

// Gives an empty string when the log cannot be opened, so a missing log and an empty one compare
// the same.
std::string LogContents() {
    QFile file(QString::fromUtf8(kLogName));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

class PanelIdentityTest : public PanelView {
protected:
    // Fills the serial edit and sends the write command, the same path a click on the write button
    // takes.
    void WriteSerial(const std::string& text) {
        Form().SetText(kSerialEdit, text);
        Form().SendCommand(kSerialWrite, CommandCode::kClicked);
    }
};

TEST_F(PanelIdentityTest, ReadShowsVendorModelSerialAndVersion) {
    Open(0);
    SetIdentityRegister(*camera, 0, 0x4241);
    SetIdentityRegister(*camera, 1, 0x0043);
    SetIdentityRegister(*camera, 0x14, 0x3231);
    SetIdentityRegister(*camera, 0x15, 0x3433);
    // As at start-up, where every value is read once.
    ASSERT_EQ(theCamera.ReadAllParameters(), 1);
    // Clearing here leaves only the identity command's traffic in Received().
    ClearReceived();
    Form().SendCommand(kIdentityRead, CommandCode::kClicked);
    EXPECT_EQ(Form().Text(kVendorText), "ABC");
    // The model registers were never set, yet the field shows the name of the opened model.
    EXPECT_EQ(Form().Text(kModelText), "VR-Q410PLK/SLK");
    EXPECT_EQ(view->ModelName(), "VR-Q410PLK/SLK");
    EXPECT_EQ(Form().Text(kSerialText), "1234567");
    EXPECT_EQ(Form().Text(kVersionText), "1.2.3.4");
    // The vendor name ends at its one-character register; the model name
    // takes all eight; the version is not read again.
    std::vector<std::string> reads = {IdentityRead(0), IdentityRead(1)};
    // Addresses 8..0x13 are twelve reads: the eight model registers, then the four serial
    // registers.
    for (int address = 8; address <= 0x13; ++address) {
        reads.push_back(IdentityRead(address));
    }
    EXPECT_EQ(Received(), reads);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PanelIdentityTest, AVendorWithAnEmptyFirstCharacterReadsEmpty) {
    Open(0);
    // The zero low byte ends the vendor after one read, so the model's first register is read
    // next.
    SetIdentityRegister(*camera, 0, 0x4100);
    Form().SendCommand(kIdentityRead, CommandCode::kClicked);
    EXPECT_EQ(Form().Text(kVendorText), "");
    EXPECT_EQ(Received().front(), IdentityRead(0));
    EXPECT_EQ(Received()[1], IdentityRead(8)) << "the model name comes next";
}

TEST_F(PanelIdentityTest, SerialWriteSendsPasswordAndDigitsAndRemembersTheNumber) {
    Open(0);
    // Memory 1, area 0x01, address 0x1C gets the bytes 01 2C, read most significant first as
    // 0x012C = 300, which the log shows.
    camera->SetRegister(1, 0x01, 0x1C, {0x01, 0x2C, 0}); // adjust gain 300
    WriteSerial("1234567");
    std::vector<std::string> expected = {kPasswordWrite};
    expected.insert(expected.end(), kSerialWrites.begin(), kSerialWrites.end());
    // After the password and the four digit writes, the adjust gain is read for the log's
    // sensitivity column.
    expected.push_back(Read(Param::AdjustGain));
    EXPECT_EQ(Received(), expected);
    // The written digits are also kept as parameters 43..46, in the packing that decodes back to
    // "1234567".
    EXPECT_EQ(theCamera.GetValue(43, false), 12849);
    EXPECT_EQ(theCamera.GetValue(44, false), 13363);
    EXPECT_EQ(theCamera.GetValue(45, false), 13877);
    EXPECT_EQ(theCamera.GetValue(46, false), 55);
    EXPECT_TRUE(BoxTexts().empty());
    // Written as "RECENT", read as "Recent": one section, on disk.
    EXPECT_EQ(ProfileStore(ProfilePath()).GetInt("Recent", "VR-Q410XLK", 0), 1234567);
    // No identity read yet: the model field is empty; the sensitivity is the
    // adjust gain just read.
    const std::string log = LogContents();
    // The header is compared as CP932 bytes followed by CRLF.
    const std::string header = *Utf8ToCp932("日時,機種名,シリアルNo.,標準感度") + "\r\n";
    ASSERT_EQ(log.substr(0, header.size()), header);
    // A record is a date and time with space-padded month and day, an empty model column, the
    // serial, the gain 300 and a trailing comma, ended by CRLF.
    const QRegularExpression record(
        QStringLiteral("^\\d{4}\\.[ 1]\\d\\.[ 123]\\d \\d{1,2}:\\d{1,2},,1234567,300,\r\n$"));
    EXPECT_TRUE(record.match(QString::fromStdString(log.substr(header.size()))).hasMatch()) << log;
}

TEST_F(PanelIdentityTest, SerialWithLeadingZerosIsRememberedAsItsNumber) {
    Open(0);
    // The profile keeps the parsed number, 1234, but reopening shows seven digits again, so the
    // edit pads the stored number with zeros.
    WriteSerial("0001234");
    EXPECT_EQ(profile->GetInt("Recent", "VR-Q410XLK", 0), 1234);
    document.RemoveView(view.get());
    view.reset();
    // Reopening without a camera rebuilds the view from the same profile.
    Open(0, false);
    EXPECT_EQ(Form().Text(kSerialEdit), "0001234");
}

TEST_F(PanelIdentityTest, TheLogGetsItsHeaderOnceAndOneRecordPerWrite) {
    Open(0);
    Form().SendCommand(kIdentityRead, CommandCode::kClicked);
    WriteSerial("1234567");
    WriteSerial("7654321");
    const std::string log = LogContents();
    const std::string header = *Utf8ToCp932("日時,機種名,シリアルNo.,標準感度") + "\r\n";
    // The header appears only at offset 0; a search from offset 1 finds no second copy.
    EXPECT_EQ(log.find(header), 0u);
    EXPECT_EQ(log.find(header, 1), std::string::npos);
    const QStringList lines = QString::fromStdString(log.substr(header.size()))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Because the identity read came first, the model column holds the name; the gain column is 0
    // because no gain register was set in this test.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",VR-Q410PLK/SLK,1234567,0,"))) << log;
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",VR-Q410PLK/SLK,7654321,0,"))) << log;
}

TEST_F(PanelIdentityTest, RefusedAdjustGainReadLogsTheValueHeldBefore) {
    Open(0);
    // The parameter table holds 77 before the write. The four refused frames make the gain read
    // fail, so the log keeps 77 rather than the register's 300.
    theCamera.SetValue(Param::AdjustGain, 77, false);
    camera->SetRegister(1, 0x01, 0x1C, {0x01, 0x2C, 0});
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    view->WriteAdjustDataLog();
    EXPECT_EQ(prompts.messages.size(), 1u) << "the camera unit's error box";
    EXPECT_NE(LogContents().find(",,,77,\r\n"), std::string::npos) << LogContents();
}

struct RefusedSerial {
    const char* text;
    const char* message;
};

TEST_F(PanelIdentityTest, RefusedSerialTextsWriteNothingButThePassword) {
    Open(0);
    const char* sevenDigits =
        "Serial number cannot be written.\nPlease input the number of seven digits. ";
    const char* decimal = "Serial number cannot be written.\nPlease input the decimal number. ";
    // Length is checked on the converted bytes: seven full-width digits come to fourteen bytes and
    // fail the seven-digit check, while "123456é" passes the length check and fails as not
    // decimal. An empty text fails on length.
    const RefusedSerial cases[] = {
        {"123456", sevenDigits},
        {"12345678", sevenDigits},
        {"", sevenDigits},
        {"12345a7", decimal},
        {" 123456", decimal},
        {"１２３４５６７", sevenDigits}, // full-width digits take two bytes each
        {"123456é", decimal},
    };
    for (const RefusedSerial& refused : cases) {
        ClearReceived();
        prompts.messages.clear();
        WriteSerial(refused.text);
        // The password goes out before the text is checked, so it is the only traffic for each
        // refused case.
        EXPECT_EQ(Received(), std::vector<std::string>{kPasswordWrite}) << refused.text;
        ASSERT_EQ(prompts.messages.size(), 1u) << refused.text;
        EXPECT_EQ(prompts.messages[0].text, refused.message) << refused.text;
        EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(prompts.messages[0].caption, " VR-QXXPLK/SLK CONTROL");
    }
    // Across all the refused cases nothing reached the profile and no log file was made.
    EXPECT_EQ(profile->GetInt("Recent", "VR-Q410XLK", -1), -1);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(kLogName)));
}

TEST_F(PanelIdentityTest, RefusedPasswordIsReportedAndTheSerialGoesOn) {
    Open(0);
    // Four refused frames make the password write fail: an error box with the stop icon, then the
    // password box. All the digit writes still arrive and the number is stored.
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    WriteSerial("1234567");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(prompts.messages[1].text,
              "This camera is not written the Serial Number.\nPlease tell design engineer.");
    EXPECT_EQ(prompts.messages[1].caption, "VR-QXXPLK/SLK");
    std::vector<std::string> expected = kSerialWrites;
    expected.push_back(Read(Param::AdjustGain));
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(profile->GetInt("Recent", "VR-Q410XLK", 0), 1234567);
}

TEST_F(PanelIdentityTest, SerialWriteStopsAtTheFirstRefusedDigits) {
    Open(0);
    // Once a digit write is refused the rest is abandoned: no frame arrives, the profile stays
    // unset and no log is created.
    SetFaults([](FaultSet& f) { f.nakFrames = 8; }); // the password and the first digits
    WriteSerial("1234567");
    EXPECT_EQ(prompts.messages.size(), 3u) << "error, password box, error; nothing more";
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(profile->GetInt("Recent", "VR-Q410XLK", -1), -1);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(kLogName)));
}

// Another process holds the log: its own pipe tells when the lock is taken,
// and it lets go when the test closes the other pipe.
class LogHolder {
public:
    // The child opens or creates the file, takes an exclusive flock, reports 'y' or 'n' on the
    // ready pipe, then blocks reading the release pipe. If a pipe cannot be made, no child starts
    // and Holding stays false.
    explicit LogHolder(const char* path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            return;
        }
        // If fork fails, the parent closes the only write end of the ready pipe, so its read gets
        // end-of-file and Holding stays false.
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path, O_RDWR | O_CREAT, 0644);
            const char done = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
            const bool told = ::write(ready[1], &done, 1) == 1;
            char byte;
            // Whatever the read returns, the parent is done with the lock.
            const bool released = ::read(release[0], &byte, 1) >= 0;
            ::_exit(told && released ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        pollfd waiting{ready[0], POLLIN, 0};
        char answer = 'n';
        // Waits up to 10000 ms for the child's answer; a timeout or a short read leaves Holding
        // false.
        if (::poll(&waiting, 1, 10000) == 1 && ::read(ready[0], &answer, 1) == 1) {
            m_holding = answer == 'y';
        }
        ::close(ready[0]);
    }
    // The release end must be closed before waitpid: that ends the child's blocking read so it
    // drops the lock and exits, and the wait cannot hang.
    ~LogHolder() {
        if (m_release >= 0) {
            ::close(m_release);
        }
        if (m_child > 0) {
            ::waitpid(m_child, nullptr, 0);
        }
    }
    bool Holding() const { return m_holding; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_holding = false;
};

TEST_F(PanelIdentityTest, LogHeldByAnotherProcessGetsItsBoxAndNoRecord) {
    Open(0);
    LogHolder holder(kLogName);
    ASSERT_TRUE(holder.Holding());
    WriteSerial("1234567");
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The box names the log by its ./ path, in both halves of the text.
    EXPECT_EQ(prompts.messages[0].text,
              "./VR-QXXP(S)LK_Camera_AdjustData.csv is opend. Please close "
              "./VR-QXXP(S)LK_Camera_AdjustData.csv");
    EXPECT_EQ(prompts.messages[0].caption, "Serial Number");
    // The camera and the profile have the number; the busy log cost no read.
    std::vector<std::string> expected = {kPasswordWrite};
    expected.insert(expected.end(), kSerialWrites.begin(), kSerialWrites.end());
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(profile->GetInt("Recent", "VR-Q410XLK", 0), 1234567);
    // The child created the file without writing to it, so it reads back empty.
    EXPECT_EQ(LogContents(), "");
}

struct SpinCase {
    const char* before;
    bool up;
    const char* after;
};

TEST_F(PanelIdentityTest, SpinStepsTheNumberAndWrapsToZeroAtBothEnds) {
    Open(0, false);
    auto* spin = dynamic_cast<UpDownControl*>(Form().Control(kSerialSpin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Minimum(), 0);
    // 0 to 9999999 covers every seven-digit serial.
    EXPECT_EQ(spin->Maximum(), 9999999);
    // The result is written back as seven zero-padded digits. A result outside 0..9999999 becomes
    // 0, as with 9999999 up or 0000000 down. Text without digits steps from 0, so "abc" goes up to
    // 1, and " -5x" ends at 0.
    const SpinCase cases[] = {
        {"0000041", true, "0000042"},  {"0000041", false, "0000040"}, {"9999999", true, "0000000"},
        {"0000000", false, "0000000"}, {"", true, "0000001"},         {"abc", true, "0000001"},
        {" -5x", true, "0000000"},     {"12", true, "0000013"},
    };
    for (const SpinCase& spinCase : cases) {
        Form().SetText(kSerialEdit, spinCase.before);
        (spinCase.up ? spin->UpButton() : spin->DownButton())->click();
        EXPECT_EQ(Form().Text(kSerialEdit), spinCase.after) << spinCase.before;
        // SerialText reports the same padded text the edit shows.
        EXPECT_EQ(view->SerialText(), spinCase.after) << spinCase.before;
    }
    // The arrow keys in the edit spin as well.
    Form().SetText(kSerialEdit, "0000100");
    QTest::keyClick(Form().Control(kSerialEdit), Qt::Key_Up);
    EXPECT_EQ(Form().Text(kSerialEdit), "0000101");
}

TEST_F(PanelIdentityTest, TheSerialEditTakesAnyCharacter) {
    Open(0, false);
    Form().SetText(kSerialEdit, "");
    // The edit filters nothing and counts no beep; the text is checked only when it is written.
    QTest::keyClicks(Form().Control(kSerialEdit), "12#~");
    EXPECT_EQ(Form().Text(kSerialEdit), "12#~");
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(PanelIdentityTest, PasswordCommandWritesThePassword) {
    Open(0);
    // A handled command returns 0, and the password message is the only traffic.
    EXPECT_EQ(Form().SendCommand(kWritePasswordCommand, CommandCode::kClicked), 0);
    EXPECT_EQ(Received(), std::vector<std::string>{kPasswordWrite});
}

} // namespace
