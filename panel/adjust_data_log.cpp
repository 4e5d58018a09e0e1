/*
 * Appends one CSV record to the adjust-data log while holding both kinds of exclusive lock on the
 * file. WriteAdjustDataLog first opens and locks the file through LockedFile, and both an open
 * failure and a lock failure come back as Busy. It then builds the record in memory: the code page
 * 932 header when the file is empty, then the date field, model, serial and the sensitivity
 * callback's value. The record goes to Append in one piece. A header that will not convert, or an
 * append that fails, comes back as WriteFailed, with the message built by FillName.
 */
#include "adjust_data_log.h"

#include "cp932.h"
#include "panel_texts.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLineEnd = "\r\n";

// Puts `name` in place of every "%s" and copies every other character as it stands. A '%' at the
// end is kept, because p[1] is then the terminator. For example, "%s is busy" with "a.csv" gives
// "a.csv is busy".
std::string FillName(const char* pattern, std::string_view name) {
    std::string text;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += name;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

// The file held exclusively: other processes that lock it with flock or with
// fcntl record locks (as office programs do) are kept out, and we are kept
// out while they hold it.
class LockedFile {
public:
    // O_CREAT makes a missing log come into being empty, so it gets its header. If either lock is
    // refused, the descriptor is closed at once, which also drops a flock already taken, and ok()
    // then reports false.
    explicit LockedFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (m_fd >= 0 && !Lock()) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool ok() const { return m_fd >= 0; }

    // -1 when fstat fails; callers must check for it.
    off_t Size() const {
        struct stat info {};
        return ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
    }

    // Appends all of `bytes`; on any failure cuts the file back to the size
    // it had, so no half record stays behind.
    bool Append(std::string_view bytes) {
        // Writes at explicit offsets from the size seen under the lock, so the record lands at the
        // end without depending on the file offset. A failed Size() makes the whole append fail.
        const off_t size = Size();
        if (size < 0) {
            return false;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            // Partial writes are continued from where they stopped, and EINTR simply retries.
            const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                       size + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A return of zero counts as failure too, so the loop cannot spin without progress.
            if (n <= 0) {
                // The append has failed either way; a cut that fails too
                // leaves nothing more to try.
                [[maybe_unused]] const int cut = ::ftruncate(m_fd, size);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    // Both locks are non-blocking. The record lock has l_start and l_len zero, so it covers the
    // whole file however long it grows. F_OFD_SETLK ties it to this open descriptor rather than to
    // the process.
    bool Lock() {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            return false;
        }
        struct flock record {};
        record.l_type = F_WRLCK;
        record.l_whence = SEEK_SET;
        return ::fcntl(m_fd, F_OFD_SETLK, &record) == 0;
    }

    int m_fd;
};

} // namespace

std::string AdjustLogDateField(const std::tm& localTime) {
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Month and day are padded with
    // spaces to width 2, while hour and minute are unpadded.
    std::snprintf(buffer, sizeof buffer, "%4d.%2d.%2d %d:%d,", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min);
    return buffer;
}

std::string AdjustLogBusyMessage(std::string_view path) {
    return FillName(PanelText::kAdjustLogBusy, path);
}

std::tm CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

AdjustLogResult WriteAdjustDataLog(const std::string& path, const std::tm& localTime,
                                   std::string_view modelName, std::string_view serialText,
                                   const std::function<std::int32_t()>& sensitivity) {
    LockedFile file(path);
    if (!file.ok()) {
        return {AdjustLogStatus::Busy, AdjustLogBusyMessage(path)};
    }
    std::string bytes;
    // Only a size of exactly zero adds the header. A size of -1 adds none, and the later Append
    // then fails on its own Size() call.
    if (file.Size() == 0) {
        const auto header = Utf8ToCp932(PanelText::kAdjustLogHeader);
        if (!header) {
            return {AdjustLogStatus::WriteFailed, FillName(PanelText::kAdjustLogWriteFailed, path)};
        }
        bytes += *header;
        bytes += kLineEnd;
    }
    bytes += AdjustLogDateField(localTime);
    bytes += modelName;
    bytes += ',';
    bytes += serialText;
    bytes += ',';
    // The callback runs only here: after the lock, and after a header conversion that could still
    // return early.
    bytes += std::to_string(sensitivity());
    bytes += ',';
    bytes += kLineEnd;
    // Header and record go out together, so a failure cannot leave a header without its record.
    if (!file.Append(bytes)) {
        return {AdjustLogStatus::WriteFailed, FillName(PanelText::kAdjustLogWriteFailed, path)};
    }
    return {AdjustLogStatus::Written, {}};
}
