// Saves onto real files, links, FIFOs and device nodes in a scratch folder:
// a save replaces a regular file or makes a new one, and refuses anything
// else before it writes a byte.
#include "file_io.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes kOld{'o', 'l', 'd'};
const Bytes kNew{'n', 'e', 'w', '!'};

Bytes Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What lstat says of a path: its type and, for a regular file, its bytes.
std::string Fingerprint(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return "missing";
    }
    const Bytes bytes = S_ISREG(status.st_mode) ? Contents(path) : Bytes{};
    // st_mode carries both the type and the permission bits, so a chmod, a type change or any
    // change to a regular file's bytes alters the result.
    return std::to_string(status.st_mode) + ":" + std::string(bytes.begin(), bytes.end());
}

class SafeSave : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in XXXXXX in place, so each test gets a fresh folder.
        char pattern[] = "/tmp/vrq-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        ::chmod(folder.c_str(), 0700);
        fs::remove_all(folder);
    }
    fs::path folder;
};

struct RefusedTarget {
    const char* name;
    // Makes the thing to save onto in `folder`; returns the path to save to,
    // or an empty path when this system cannot make it.
    std::function<fs::path(const fs::path& folder)> make;
    // A phrase the save's error must contain.
    const char* reason;
};

void PrintTo(const RefusedTarget& target, std::ostream* out) {
    *out << target.name;
}

class RefusedSave : public SafeSave, public testing::WithParamInterface<RefusedTarget> {};

TEST_P(RefusedSave, NothingIsWrittenAndTheReasonIsGiven) {
    const fs::path path = GetParam().make(folder);
    // Making a FIFO or a device node can fail on some systems, for example without privilege; an
    // empty path skips the case instead of failing it.
    if (path.empty()) {
        GTEST_SKIP() << "this system cannot make " << GetParam().name;
    }
    // The listing and the fingerprint are taken before the save, so a leftover temporary file or
    // any change to the target shows up afterwards.
    const std::set<std::string> namesBefore = Names(folder);
    const std::string before = Fingerprint(path);
    const Result<void> saved = FileIo::WriteFileAtomically(path.string(), kNew);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(GetParam().reason), std::string::npos) << saved.error();
    EXPECT_NE(saved.error().find(path.string()), std::string::npos) << saved.error();
    EXPECT_EQ(Fingerprint(path), before) << "the target is as it was";
    EXPECT_EQ(Names(folder), namesBefore) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedSave,
    testing::Values(RefusedTarget{"Fifo",
                                  [](const fs::path& folder) {
                                      const fs::path fifo = folder / "pipe.H57";
                                      return ::mkfifo(fifo.c_str(), 0666) == 0 ? fifo : fs::path();
                                  },
                                  "a FIFO"},
                    // A node of the null device of our own, never the system's.
                    RefusedTarget{"DeviceNode",
                                  [](const fs::path& folder) {
                                      const fs::path node = folder / "null.H57";
                                      return ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) ==
                                                     0
                                                 ? node
                                                 : fs::path();
                                  },
                                  "a device"},
                    RefusedTarget{"LinkToAFifo",
                                  [](const fs::path& folder) {
                                      const fs::path fifo = folder / "pipe";
                                      if (::mkfifo(fifo.c_str(), 0666) != 0) {
                                          return fs::path();
                                      }
                                      fs::create_symlink(fifo, folder / "link.H57");
                                      return folder / "link.H57";
                                  },
                                  "a FIFO"},
                    RefusedTarget{"Folder",
                                  [](const fs::path& folder) {
                                      fs::create_directory(folder / "dir.H57");
                                      return folder / "dir.H57";
                                  },
                                  "a folder"},
                    RefusedTarget{"WriteProtectedFile",
                                  [](const fs::path& folder) {
                                      Put(folder / "kept.H57", kOld);
                                      ::chmod((folder / "kept.H57").c_str(), 0444);
                                      return folder / "kept.H57";
                                  },
                                  "write-protected"},
                    RefusedTarget{"DanglingLink",
                                  [](const fs::path& folder) {
                                      // The link points at a name that was never created.
                                      fs::create_symlink(folder / "gone.H57", folder / "link.H57");
                                      return folder / "link.H57";
                                  },
                                  "does not exist"}),
    [](const testing::TestParamInfo<RefusedTarget>& info) { return info.param.name; });

TEST_F(SafeSave, ANewFileAndARegularFileAreWritten) {
    const fs::path fresh = folder / "fresh.H57";
    const Result<void> created = FileIo::WriteFileAtomically(fresh.string(), kOld);
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(Contents(fresh), kOld);
    const Result<void> replaced = FileIo::WriteFileAtomically(fresh.string(), kNew);
    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_EQ(Contents(fresh), kNew);
    // Only the target remains: no temporary file from the replacement is left.
    EXPECT_EQ(Names(folder), std::set<std::string>{"fresh.H57"});
}

TEST_F(SafeSave, ALinkToARegularFileIsFollowed) {
    Put(folder / "real.H57", kOld);
    fs::create_symlink(folder / "real.H57", folder / "link.H57");
    const Result<void> saved = FileIo::WriteFileAtomically((folder / "link.H57").string(), kNew);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(fs::is_symlink(folder / "link.H57"));
    EXPECT_EQ(Contents(folder / "real.H57"), kNew);
    // The link itself stays a link; the file it points to gets the new bytes, and no other name
    // appears.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"link.H57", "real.H57"}));
}

// Runs `save` as an ordinary user: root may write into any folder. The
// result and the error come back through a pipe.
bool SaveAsOrdinaryUser(const std::function<Result<void>()>& save, std::string& error) {
    // When not running as root, the save runs right here in this process.
    if (::geteuid() != 0) {
        const Result<void> saved = save();
        error = saved ? "" : saved.error();
        return saved.has_value();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        error = "no pipe";
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report = "0";
        // Drops to group and user 65534, the group first, because after setuid the process may no
        // longer change its group. If either call fails, the report is "0" with no error text.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const Result<void> saved = save();
            // The report is "1" on success, or "0" followed by the error text.
            report = saved ? "1" : "0" + saved.error();
        }
        // _exit ends the child without running the parent's exit handlers or test teardown.
        [[maybe_unused]] const ssize_t n = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char chunk[256];
    // Reads until end of file, which comes when the child exits. The parent closed its own write
    // end first; otherwise the read would never see end of file.
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    // An empty report means the child died or wrote nothing, and that counts as failure.
    error = report.empty() ? "the child reported nothing" : report.substr(1);
    return !report.empty() && report[0] == '1';
}

// A file the user may write, in a folder where no file can be made: the
// atomic replacement is impossible, and the save is refused rather than
// written in place.
TEST_F(SafeSave, AWritableFileInAWriteProtectedFolderIsRefusedWithTheReason) {
    const fs::path file = folder / "kept.H57";
    Put(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    // At 0555 an ordinary user can read and enter the folder but not create files in it, so no
    // temporary file can be made beside the target.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::string error;
    EXPECT_FALSE(SaveAsOrdinaryUser(
        [&] { return FileIo::WriteFileAtomically(file.string(), kNew); }, error));
    EXPECT_NE(error.find("folder is write-protected"), std::string::npos) << error;
    // The refusal happens before any byte is written, so the old bytes stay.
    EXPECT_EQ(Contents(file), kOld);
    EXPECT_EQ(Names(folder), std::set<std::string>{"kept.H57"});
}

} // namespace
