/*
 * Checks WriteAdjustDataLog, which appends one CSV record per call with the date, model, serial
 * and sensitivity, each record ending in CR LF. A file that is missing or empty first gets the
 * code page 932 header. If the file cannot be opened or another process holds a lock on it, the
 * result is Busy, the file is left as it was, and the sensitivity callback is never called.
 * LockHolder uses a forked child to hold a flock or a record lock, so the lock belongs to a
 * different process. The remaining tests fix the exact busy message and the date field format.
 */
#include "adjust_data_log.h"
#include "panel_texts.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "日時,機種名,シリアルNo.,標準感度" in code page 932, then CR LF.
const std::string kHeaderBytes = "\x93\xFA\x8E\x9E,\x8B\x40\x8E\xED\x96\xBC,"
                                 "\x83\x56\x83\x8A\x83\x41\x83\x8B"
                                 "No.,\x95\x57\x8F\x80\x8A\xB4\x93\x78\r\n";

// std::tm counts years from 1900 and months from 0. Seconds and the other fields stay zero.
std::tm Time(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

enum class LockKind { Flock, RecordLock };

// A second process that opens the file and holds a lock on it until released.
class LockHolder {
public:
    // Uses two pipes. Through ready, the child reports 'L' if it got the lock or 'E' if not.
    // Through release, the parent keeps the child waiting until it closes its end. If a pipe
    // cannot be created, no child exists and locked() stays false.
    LockHolder(const std::string& path, LockKind kind) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The child must close its own copy of release's write end. Otherwise its read would
            // never see end of file, and it would keep the lock forever.
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
            bool locked = false;
            if (fd >= 0 && kind == LockKind::Flock) {
                // flock with LOCK_EX and no LOCK_NB waits until the whole file is locked.
                locked = flock(fd, LOCK_EX) == 0;
            } else if (fd >= 0) {
                // The zeroed l_start and l_len lock the whole file. F_SETLK fails at once instead
                // of waiting.
                struct flock record {};
                record.l_type = F_WRLCK;
                record.l_whence = SEEK_SET;
                locked = fcntl(fd, F_SETLK, &record) == 0;
            }
            const char status = locked ? 'L' : 'E';
            if (write(ready[1], &status, 1) != 1) {
                // _exit leaves the forked child without running the test program's exit handlers
                // or flushing its copied stdio buffers.
                _exit(2);
            }
            char byte;
            // Blocks until the parent closes release[1], when read returns 0.
            while (read(release[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        // Closing ready[1] in the parent means that if the child dies without reporting, read sees
        // end of file and does not hang.
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        // The child answers at once; the deadline only guards against a hang.
        pollfd wait{ready[0], POLLIN, 0};
        char status = 0;
        if (poll(&wait, 1, 5000) == 1 && read(ready[0], &status, 1) == 1) {
            m_locked = status == 'L';
        }
        close(ready[0]);
    }
    // Closing release first ends the child's wait, so waitpid can return. Waiting first would
    // block forever.
    ~LockHolder() {
        if (m_release >= 0) {
            close(m_release);
        }
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

class AdjustDataLog : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vrq_adjust_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/VR-QXXP(S)LK_Camera_AdjustData.csv";
    }
    void TearDown() override {
        unlink(m_path.c_str());
        rmdir(m_dir.c_str());
    }

    std::string Contents() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Counts how often WriteAdjustDataLog asks for the sensitivity. The value is captured by copy,
    // so the lambda returns the value given to this call.
    AdjustLogResult Write(const std::tm& time, const std::string& model, const std::string& serial,
                          std::int32_t sensitivity) {
        return WriteAdjustDataLog(m_path, time, model, serial, [&, sensitivity] {
            ++m_sensitivityCalls;
            return sensitivity;
        });
    }

    std::string m_dir;
    std::string m_path;
    int m_sensitivityCalls = 0;
};

// Month and day are padded with a space to two places, while hour and minute are not: 3 → " 3", 7
// → "7". Each record ends in a comma and CR LF. An empty model leaves an empty field. The header
// is written only once, and each write reads the sensitivity once.
TEST_F(AdjustDataLog, NewFileGetsHeaderThenOneRecordPerWrite) {
    const AdjustLogResult first = Write(Time(2007, 3, 5, 9, 7), "VR-Q410PLK", "1234567", 512);
    EXPECT_EQ(first.status, AdjustLogStatus::Written);
    EXPECT_EQ(first.message, "");
    EXPECT_EQ(Contents(), kHeaderBytes + "2007. 3. 5 9:7,VR-Q410PLK,1234567,512,\r\n");

    const AdjustLogResult second = Write(Time(2012, 11, 23, 17, 45), "", "1234568", 0);
    EXPECT_EQ(second.status, AdjustLogStatus::Written);
    EXPECT_EQ(Contents(), kHeaderBytes + "2007. 3. 5 9:7,VR-Q410PLK,1234567,512,\r\n" +
                              "2012.11.23 17:45,,1234568,0,\r\n");
    EXPECT_EQ(m_sensitivityCalls, 2);
}

// Model bytes above 0x7F pass through without any conversion.
TEST_F(AdjustDataLog, ModelNameBytesAreWrittenAsTheyAre) {
    ASSERT_EQ(Write(Time(2007, 3, 5, 0, 0), "\xB1\xDD-1", "0000001", 7).status,
              AdjustLogStatus::Written);
    EXPECT_EQ(Contents(), kHeaderBytes + "2007. 3. 5 0:0,\xB1\xDD-1,0000001,7,\r\n");
}

// A file of zero bytes still gets the header. A file holding anything, even one line, only gets
// the new record appended.
TEST_F(AdjustDataLog, ExistingEmptyFileGetsTheHeaderAndAFullFileDoesNot) {
    { std::ofstream create(m_path, std::ios::binary); }
    ASSERT_EQ(Write(Time(2007, 3, 5, 9, 7), "M", "1", 1).status, AdjustLogStatus::Written);
    EXPECT_EQ(Contents(), kHeaderBytes + "2007. 3. 5 9:7,M,1,1,\r\n");

    {
        std::ofstream replace(m_path, std::ios::binary | std::ios::trunc);
        replace << "x\r\n";
    }
    ASSERT_EQ(Write(Time(2007, 3, 5, 9, 7), "M", "1", 1).status, AdjustLogStatus::Written);
    EXPECT_EQ(Contents(), "x\r\n2007. 3. 5 9:7,M,1,1,\r\n");
}

// The test tries both lock kinds, because a flock and a record lock are separate mechanisms. The
// log must detect each one. While the file is held, nothing is written and the sensitivity is
// never read.
TEST_F(AdjustDataLog, FileHeldByAnotherProcessIsLeftAlone) {
    ASSERT_EQ(Write(Time(2007, 3, 5, 9, 7), "M", "1234567", 1).status, AdjustLogStatus::Written);
    const std::string before = Contents();
    m_sensitivityCalls = 0;
    for (LockKind kind : {LockKind::Flock, LockKind::RecordLock}) {
        SCOPED_TRACE(kind == LockKind::Flock ? "flock" : "record lock");
        LockHolder holder(m_path, kind);
        ASSERT_TRUE(holder.locked());
        const AdjustLogResult result = Write(Time(2008, 1, 1, 1, 1), "M", "7654321", 2);
        EXPECT_EQ(result.status, AdjustLogStatus::Busy);
        EXPECT_EQ(result.message, m_path + " is opend. Please close " + m_path);
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(m_sensitivityCalls, 0);
    }
    // Once the other process lets go, the log takes records again.
    EXPECT_EQ(Write(Time(2008, 1, 1, 1, 1), "M", "7654321", 2).status, AdjustLogStatus::Written);
}

// A path in a folder that does not exist gets the same Busy result and message as a locked file.
TEST_F(AdjustDataLog, FileThatCannotBeOpenedGivesTheMessageAndNoRead) {
    const std::string missing = m_dir + "/no such folder/log.csv";
    const AdjustLogResult result =
        WriteAdjustDataLog(missing, Time(2007, 3, 5, 9, 7), "M", "1", [&] {
            ++m_sensitivityCalls;
            return 0;
        });
    EXPECT_EQ(result.status, AdjustLogStatus::Busy);
    EXPECT_EQ(result.message, missing + " is opend. Please close " + missing);
    EXPECT_EQ(m_sensitivityCalls, 0);
}

// /dev/full opens but fails every write, so the file opens and the failure shows up as
// WriteFailed.
TEST_F(AdjustDataLog, FailedWriteIsReported) {
    const AdjustLogResult result =
        WriteAdjustDataLog("/dev/full", Time(2007, 3, 5, 9, 7), "M", "1", [] { return 0; });
    EXPECT_EQ(result.status, AdjustLogStatus::WriteFailed);
    EXPECT_EQ(result.message, "/dev/full could not be written.");
}

TEST(AdjustDataLogTexts, MessageForThePanelsLogFile) {
    EXPECT_EQ(AdjustLogBusyMessage(PanelText::kAdjustLogPath),
              "./VR-QXXP(S)LK_Camera_AdjustData.csv is opend. Please close "
              "./VR-QXXP(S)LK_Camera_AdjustData.csv");
}

// The trailing comma is part of the date field.
TEST(AdjustDataLogTexts, DateFieldPadsMonthAndDayOnly) {
    EXPECT_EQ(AdjustLogDateField(Time(2007, 3, 5, 9, 7)), "2007. 3. 5 9:7,");
    EXPECT_EQ(AdjustLogDateField(Time(2024, 12, 31, 23, 59)), "2024.12.31 23:59,");
    EXPECT_EQ(AdjustLogDateField(Time(2000, 1, 1, 0, 0)), "2000. 1. 1 0:0,");
}

} // namespace
