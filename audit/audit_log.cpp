/*
 * Keeps one process-wide audit log in a static SharedLog guarded by its mutex. The first
 * AuditedWrite resolves the destination; for a file, it opens the file, locks it exclusively and
 * reads the digest of its last line. Later holders reuse that state, and the last one to go closes
 * the file, which releases the lock. Record stamps the record with the time and the identity
 * gathered by AuditLog::Start. It then sends the record to the journal, or appends it as a JSON
 * line chained to the previous line's digest.
 */
#include "audit_log.h"

#include "audit_destination.h"
#include "sha256.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <systemd/sd-journal.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kJournalSocket[] = "/run/systemd/journal/socket";
// Bytes read per step while searching backwards for the last line; a longer last line takes
// several steps.
constexpr std::size_t kTailChunk = 4096;

// What every process shares: one open, locked log while any of its writes
// is under way.
struct SharedLog {
    std::mutex mutex;
    bool recording = false;
    std::string program;
    std::string version;
    std::string user;
    std::string host;

    // Live AuditedWrite objects holding the log; the destination, fd and digest are set when this
    // rises from zero, and the file is closed when it falls back.
    int holders = 0;
    AuditDestination destination;
    int fd = -1;
    bool needsNewline = false; // the file ends inside a line
    // Written as previous_sha256 of the next record appended to the file.
    std::string lastDigest;
};

SharedLog& Shared() {
    static SharedLog log;
    return log;
}

std::string UserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) {
        return entry->pw_name;
    }
    return std::to_string(::geteuid());
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Whole seconds go to gmtime_r and the remainder becomes the fraction; e.g. ms = 5123 gives 5
    // seconds and the suffix ".123Z".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}

std::string HowToGoOn() {
    return " Nothing was written to the camera. Set VRQ_AUDIT=off to write without a record, or "
           "VRQ_AUDIT=FILE to keep the record in another file.";
}

bool JournalReachable() {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kJournalSocket, sizeof address.sun_path - 1);
    const bool reached =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

// The digest of the file's last line (without its newline), read from the
// end; kChainStart for an empty file.
bool ReadLastDigest(int fd, std::string& digest, bool& needsNewline, std::string& error) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const off_t size = status.st_size;
    if (size == 0) {
        digest = std::string(kChainStart);
        needsNewline = false;
        return true;
    }
    std::string tail;
    off_t position = size;
    // Reads backwards in chunks, prepending each to tail, until tail contains the newline before
    // the last line or reaches the start of the file.
    for (;;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<off_t>(position, kTailChunk));
        position -= static_cast<off_t>(chunk);
        std::string bytes(chunk, '\0');
        if (::pread(fd, bytes.data(), chunk, position) != static_cast<ssize_t>(chunk)) {
            error = "cannot read its last line";
            return false;
        }
        tail.insert(0, bytes);
        // With no trailing newline, the file ends inside a line, so the next record must first
        // write a newline.
        needsNewline = tail.back() != '\n';
        const std::size_t lineEnd = tail.size() - (needsNewline ? 0 : 1);
        // For example, tail "a\nbc\n" gives lineEnd 4 and start 1, so the line hashed is "bc".
        const std::size_t start = lineEnd == 0 ? std::string::npos : tail.rfind('\n', lineEnd - 1);
        if (start != std::string::npos || position == 0) {
            const std::size_t first = start == std::string::npos ? 0 : start + 1;
            digest = Sha256Hex(std::string_view(tail).substr(first, lineEnd - first));
            return true;
        }
    }
}

// Opens and locks the log file; an empty text, or why not.
std::string OpenFile(SharedLog& log) {
    const std::string& path = log.destination.path;
    // A failure to create the folders is ignored here; it shows up as the open's error instead.
    if (log.destination.isDefault) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    // O_APPEND puts each record at the end, even after writes by other processes; mode 0640
    // matters only when the file is created.
    log.fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0640);
    if (log.fd < 0) {
        return "The audit log " + path + " cannot be opened: " + std::strerror(errno) + ".";
    }
    struct stat status {};
    if (::fstat(log.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(log.fd);
        log.fd = -1;
        return "The audit log " + path + " is not a regular file.";
    }
    int locked = 0;
    // Blocks until other processes release their lock, and waits again when a signal interrupts
    // it.
    do {
        locked = ::flock(log.fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    std::string error;
    // The digest is read only once the lock is held, so no other process can append between this
    // read and the next record.
    if (locked != 0) {
        error = std::string("cannot be locked: ") + std::strerror(errno);
    } else if (!ReadLastDigest(log.fd, log.lastDigest, log.needsNewline, error)) {
        error = "cannot be read: " + error;
    }
    if (!error.empty()) {
        ::close(log.fd);
        log.fd = -1;
        return "The audit log " + path + " " + error + ".";
    }
    return {};
}

// Loops because write may take fewer bytes than asked; a zero-byte write, or a failure other than
// EINTR, returns false.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

using JournalSend = decltype(&sd_journal_sendv);

// The journal's library is loaded the first time a record goes to the
// journal: linked in, it and the libraries it needs would cost every start of
// every program a few milliseconds, for the few that use the journal.
JournalSend JournalSender(std::string& error) {
    static std::once_flag once;
    static JournalSend send = nullptr;
    static std::string problem;
    // call_once runs dlopen and dlsym once per process, even with several threads logging, and
    // keeps the outcome for every later call.
    std::call_once(once, [] {
        void* library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library) {
            send = reinterpret_cast<JournalSend>(::dlsym(library, "sd_journal_sendv"));
        }
        if (!send) {
            const char* reason = ::dlerror();
            problem = reason ? reason : "sd_journal_sendv is missing";
        }
    });
    if (!send) {
        error = "the systemd journal's library cannot be loaded: " + problem;
    }
    return send;
}

bool SendToJournal(const AuditRecord& record, std::string& error) {
    const JournalSend send = JournalSender(error);
    if (!send) {
        return false;
    }
    const auto fields = AuditJournalFields(record);
    // texts holds each NAME=value string while the iovecs point into it; the reserve keeps the
    // strings from being moved by reallocation.
    std::vector<std::string> texts;
    texts.reserve(fields.size());
    std::vector<iovec> vectors;
    vectors.reserve(fields.size());
    for (const auto& [name, value] : fields) {
        texts.push_back(name + "=" + value);
        vectors.push_back({texts.back().data(), texts.back().size()});
    }
    // sd_journal_sendv returns a negative errno on failure, hence strerror(-result).
    const int result = send(vectors.data(), static_cast<int>(vectors.size()));
    if (result < 0) {
        error =
            std::string("the systemd journal did not take the record: ") + std::strerror(-result);
        return false;
    }
    return true;
}

} // namespace

void AuditLog::Start(const std::string& program, const std::string& version) {
    SharedLog& log = Shared();
    std::lock_guard lock(log.mutex);
    log.recording = true;
    log.program = program;
    log.version = version;
    log.user = UserName();
    log.host = HostName();
}

void AuditLog::Stop() {
    SharedLog& log = Shared();
    std::lock_guard lock(log.mutex);
    log.recording = false;
}

AuditedWrite::AuditedWrite() {
    SharedLog& log = Shared();
    std::lock_guard lock(log.mutex);
    // While recording is off, a write is neither recorded nor refused: m_holds stays false and
    // Record returns true at once.
    if (!log.recording) {
        return;
    }
    // Only the first holder resolves the destination, so VRQ_AUDIT is read anew whenever the
    // holder count drops to zero and rises again.
    if (log.holders == 0) {
        log.destination = AuditDestinationFromEnvironment();
        if (log.destination.kind == AuditDestination::Kind::Journal && !JournalReachable()) {
            m_refusal = std::string("The systemd journal cannot be reached (") + kJournalSocket +
                        ") to record the write.";
        } else if (log.destination.kind == AuditDestination::Kind::File) {
            m_refusal = OpenFile(log);
        }
        // A refusal leaves the holder count unchanged, so the next AuditedWrite starts over.
        if (!m_refusal.empty()) {
            m_refusal += HowToGoOn();
            return;
        }
    }
    ++log.holders;
    m_holds = true;
}

AuditedWrite::~AuditedWrite() {
    if (!m_holds) {
        return;
    }
    SharedLog& log = Shared();
    std::lock_guard lock(log.mutex);
    // Closing the descriptor releases the flock, so other processes can record.
    if (--log.holders == 0 && log.fd >= 0) {
        ::close(log.fd);
        log.fd = -1;
    }
}

bool AuditedWrite::Record(AuditRecord record, std::string& error) {
    if (!m_holds) {
        return true;
    }
    SharedLog& log = Shared();
    std::lock_guard lock(log.mutex);
    record.time = UtcNow();
    record.user = log.user;
    record.host = log.host;
    record.program = log.program;
    record.version = log.version;
    switch (log.destination.kind) {
    case AuditDestination::Kind::Off:
        return true;
    case AuditDestination::Kind::Journal:
        return SendToJournal(record, error);
    case AuditDestination::Kind::File:
        break;
    }
    // Set under both the mutex and the file lock, so this is the digest of the line that really is
    // last in the file.
    record.previousSha256 = log.lastDigest;
    const std::string line = AuditJsonLine(record);
    // A line cut short first gets its missing newline, so the record starts its own line;
    // fdatasync makes it durable before success is reported.
    if (!WriteAll(log.fd, (log.needsNewline ? "\n" : "") + line + "\n") ||
        ::fdatasync(log.fd) != 0) {
        error = "the audit log " + log.destination.path +
                " did not take the record: " + std::strerror(errno);
        return false;
    }
    log.needsNewline = false;
    // The digest is taken without the newline, as CheckAuditChain computes it.
    log.lastDigest = Sha256Hex(line);
    return true;
}
