// The profile file as the file system hands it over: whatever sits at the
// profile's path, start-up must neither stall nor swell, and a file that was
// not read is never written over.
#include "profile_store.h"
#include "scoped_environment.h"
#include "test_process.h"
#include "user_profile_path.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testproc::TempDir;

// Reads the whole file as bytes; a missing or unreadable file gives an empty string.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One unusable thing to place at the profile path, together with what the path must still be after
// the store has been used.
struct RefusedCase {
    std::string name;
    // Makes the thing at `path` (other files may go beside it in `dir`).
    std::function<void(const TempDir& dir, const std::string& path)> make;
    fs::file_type typeAfter; // what `path` itself must still be afterwards
};

// Tests are listed by their case name, not by a dump of the case.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedProfileTest : public ::testing::TestWithParam<RefusedCase> {};

// Whatever kind of unusable thing sits at the path, ProfileStore must give up quickly, warn on
// stderr, serve defaults, keep writes in memory only, and leave the path as it was.
TEST_P(RefusedProfileTest, StartsWithDefaultsAndNeverWritesOverIt) {
    TempDir dir;
    const std::string path = dir / "profile.ini";
    GetParam().make(dir, path);
    // Only a regular file is read beforehand. Other kinds are never opened here, since opening a
    // FIFO for reading would wait for a writer; /dev/null reads as empty.
    const auto before = Text(GetParam().typeAfter == fs::file_type::regular ? path : "/dev/null");

    testing::internal::CaptureStderr();
    const auto started = testproc::NowMs();
    // Construction is timed: a FIFO, or a link to /dev/zero, must be detected instead of waited on
    // or read without end, all within 2000 ms.
    ProfileStore profile(path);
    const auto took = testproc::NowMs() - started;
    const std::string warning = testing::internal::GetCapturedStderr();

    EXPECT_LT(took, 2000) << "reading the profile must not wait on it";
    EXPECT_FALSE(profile.Refusal().empty());
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_NE(warning.find("default settings"), std::string::npos) << warning;
    // Nothing from a refused file is loaded, not even the mapping at the head of the oversized
    // file, so the fallback value is returned.
    EXPECT_EQ(profile.GetString("Ports", "COM1", "none"), "none");

    // The write fails and its error names the path, yet the value stays in memory, so later reads
    // in this run see it.
    const Result<void> written = profile.WriteString("Ports", "COM1", "/dev/ttyUSB0");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(path), std::string::npos) << written.error();
    EXPECT_EQ(profile.GetString("Ports", "COM1", ""), "/dev/ttyUSB0") << "kept for this run";
    EXPECT_FALSE(profile.WriteInt("Settings", "COM Port", 1));
    // symlink_status does not follow links, so a link must still be a link and must not have been
    // replaced by a regular file.
    EXPECT_EQ(fs::symlink_status(path).type(), GetParam().typeAfter);
    if (GetParam().typeAfter == fs::file_type::regular) {
        EXPECT_EQ(Text(path), before);
    }
    // A name containing .ini. would be a temporary file from a write, and none may remain.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().string().find(".ini."), std::string::npos)
            << "temporary file left: " << entry.path();
    }
}

const RefusedCase kRefusedCases[] = {
    {"Fifo",
     [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     fs::file_type::fifo},
    {"LinkToFifo",
     [](const TempDir& dir, const std::string& path) {
         // The FIFO sits beside the profile under its own name, so the link at the profile path
         // can point at it.
         ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
         fs::create_symlink(dir / "fifo", path);
     },
     fs::file_type::symlink},
    {"LinkToDevZero",
     [](const TempDir&, const std::string& path) { fs::create_symlink("/dev/zero", path); },
     fs::file_type::symlink},
    {"DanglingLink",
     [](const TempDir& dir, const std::string& path) {
         fs::create_symlink(dir / "gone.ini", path);
     },
     fs::file_type::symlink},
    {"Folder", [](const TempDir&, const std::string& path) { fs::create_directory(path); },
     fs::file_type::directory},
    {"OverOneMiB",
     [](const TempDir&, const std::string& path) {
         // The header plus kMaxFileSize filler bytes exceeds the limit by the header's length, so
         // the whole file is refused.
         WriteText(path,
                   "[Ports]\nCOM1=/dev/ttyUSB9\n" + std::string(ProfileStore::kMaxFileSize, ';'));
     },
     fs::file_type::regular},
};

INSTANTIATE_TEST_SUITE_P(Profile, RefusedProfileTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProfileFileTest, AFifoAppearingLaterIsNotWrittenOver) {
    TempDir dir;
    const std::string path = dir / "profile.ini";
    ProfileStore profile(path);
    // The profile was missing at start-up, so nothing was refused. The FIFO appears only before
    // the write, so the write itself must check the path again.
    ASSERT_TRUE(profile.Refusal().empty());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(profile.WriteInt("Settings", "COM Port", 2));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
}

TEST(ProfileFileTest, ALinkToARegularFileIsFollowedBothWays) {
    TempDir dir;
    const std::string real = dir / "real.ini";
    const std::string path = dir / "profile.ini";
    WriteText(real, "[Ports]\nCOM2=/dev/ttyACM0\n");
    fs::create_symlink(real, path);
    testing::internal::CaptureStderr();
    ProfileStore profile(path);
    // Following a link to a regular file produces no warning at all.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(profile.GetString("Ports", "COM2", ""), "/dev/ttyACM0");
    const Result<void> written = profile.WriteString("Ports", "COM3", "/dev/ttyUSB1");
    ASSERT_TRUE(written) << written.error();
    // The write goes through the link into real.ini instead of replacing the link.
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::symlink);
    EXPECT_NE(Text(real).find("COM3=/dev/ttyUSB1"), std::string::npos) << Text(real);
}

TEST(ProfileFileTest, AFileOfExactlyTheLimitIsRead) {
    TempDir dir;
    const std::string path = dir / "profile.ini";
    const std::string head = "[Ports]\nCOM1=/dev/ttyUSB0\n";
    // Exactly kMaxFileSize bytes, header included, is still read, so the limit is inclusive.
    WriteText(path, head + std::string(ProfileStore::kMaxFileSize - head.size(), ';'));
    ProfileStore profile(path);
    EXPECT_TRUE(profile.Refusal().empty()) << profile.Refusal();
    EXPECT_EQ(profile.GetString("Ports", "COM1", ""), "/dev/ttyUSB0");
}

struct FolderCase {
    std::string name;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::string expected;
};

// Tests are listed by their case name, not by a dump of the case.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class UserConfigFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserConfigFolderTest, FollowsTheBaseDirectoryRules) {
    // ScopedEnvironment sets or unsets each variable (nullopt unsets it) for this test only.
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", GetParam().xdgConfigHome);
    environment.Set("HOME", GetParam().home);
    EXPECT_EQ(UserConfigFolder(), GetParam().expected);
    // The profile path is a fixed subpath below whichever config folder was chosen.
    EXPECT_EQ(UserProfilePath(), GetParam().expected + "/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini");
}

// Only an absolute XDG_CONFIG_HOME is used, with its trailing slash dropped. An unset, empty or
// relative value falls back to HOME plus /.config, and a HOME of / gives /.config.
INSTANTIATE_TEST_SUITE_P(
    Profile, UserConfigFolderTest,
    ::testing::Values(FolderCase{"XdgConfigHomeWins", "/srv/cfg", "/home/op", "/srv/cfg"},
                      FolderCase{"TrailingSlashDropped", "/srv/cfg/", "/home/op", "/srv/cfg"},
                      FolderCase{"UnsetMeansHomeConfig", std::nullopt, "/home/op",
                                 "/home/op/.config"},
                      FolderCase{"EmptyMeansHomeConfig", "", "/home/op", "/home/op/.config"},
                      FolderCase{"RelativeIsIgnored", "cfg", "/home/op", "/home/op/.config"},
                      FolderCase{"RootHome", std::nullopt, "/", "/.config"}),
    [](const auto& info) { return info.param.name; });

// With HOME unset or empty, the home folder comes from the current user's password database entry.
TEST(ProfileFileTest, WithoutHomeThePasswordEntryGivesTheHomeFolder) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    const std::optional<std::string> unsetOrEmpty[] = {std::nullopt, ""};
    for (const std::optional<std::string>& value : unsetOrEmpty) {
        ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", std::nullopt);
        environment.Set("HOME", value);
        // A home of / is treated as empty first, so the expected folder is /.config and not
        // //.config.
        EXPECT_EQ(UserConfigFolder(), (home == "/" ? "" : home) + "/.config");
    }
}

} // namespace
