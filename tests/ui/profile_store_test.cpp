/*
 * Tests the INI-style profile store and the recent-file list kept in it. Each test gets a fresh
 * folder from mkdtemp, whose path becomes m_folder, and a profile path two levels below it that
 * does not exist yet. TearDown removes the whole folder, so no run sees another's files. Several
 * tests open more than one ProfileStore on the same path to check what one store sees of another's
 * writes. WriteFile lets a test put exact bytes on disk before a store opens them.
 */
#include "profile_store.h"
#include "recent_file_list.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and the
        // name is only valid after the call.
        char pattern[] = "/tmp/vrq-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        // The Company subfolder is not created here, so tests that never write can check that no
        // file appears.
        m_path = m_folder + "/Company/App.ini";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void WriteFile(const std::string& text) {
        // The parent folder must exist before the stream opens, or nothing is written.
        std::filesystem::create_directories(m_folder + "/Company");
        // Binary mode keeps the text byte for byte, including any \r the test puts in.
        std::ofstream(m_path, std::ios::binary) << text;
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(ProfileStoreTest, SectionAndEntryNamesIgnoreCase) {
    ProfileStore profile(m_path);
    ASSERT_TRUE(profile.WriteInt("RECENT", "VR-Q410XLK", 1234567));
    EXPECT_EQ(profile.GetInt("Recent", "VR-Q410XLK", 0), 1234567);
    EXPECT_EQ(profile.GetInt("recent", "vr-q410xlk", 0), 1234567);
    // Writing under another spelling replaces the value, it does not add one.
    ASSERT_TRUE(profile.WriteInt("Recent", "vr-q410xlk", 42));
    EXPECT_EQ(profile.GetInt("RECENT", "VR-Q410XLK", 0), 42);
}

TEST_F(ProfileStoreTest, ValuesSurviveIntoTheNextRun) {
    {
        ProfileStore first(m_path);
        ASSERT_TRUE(first.WriteInt("Settings", "COM Port", 3));
        // The value holds '=', a backslash and a newline, so it only reads back whole if the store
        // escapes them when writing.
        ASSERT_TRUE(first.WriteString("Ports", "COM3", "/dev/ttyUSB0 = a\\b\nc"));
    }
    ProfileStore second(m_path);
    EXPECT_EQ(second.GetInt("Settings", "COM Port", -1), 3);
    EXPECT_EQ(second.GetString("ports", "com3", ""), "/dev/ttyUSB0 = a\\b\nc");
}

// Both stores are opened before either one writes, so the second write must re-read the file
// rather than save only its own values, or the COM Port entry would be lost.
TEST_F(ProfileStoreTest, WritesTakeInWhatAnotherRunWroteMeanwhile) {
    ProfileStore first(m_path);
    ProfileStore second(m_path);
    ASSERT_TRUE(first.WriteInt("Settings", "COM Port", 2));
    ASSERT_TRUE(second.WriteInt("Recent", "VR-Q410XLK", 7));
    ProfileStore third(m_path);
    EXPECT_EQ(third.GetInt("Settings", "COM Port", 0), 2);
    EXPECT_EQ(third.GetInt("Recent", "VR-Q410XLK", 0), 7);
}

TEST_F(ProfileStoreTest, MissingFileReadsAsEmpty) {
    ProfileStore profile(m_path);
    EXPECT_EQ(profile.GetInt("Recent", "VR-Q410XLK", 0), 0);
    EXPECT_EQ(profile.GetString("Recent", "x", "none"), "none");
    // Reading alone must not create the file or its folder.
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(ProfileStoreTest, MalformedLinesAndValuesAreSkipped) {
    // Each line tests one rule: text before any section is ignored, an unclosed bracket is not a
    // header, an empty name and a line without '=' are dropped, "12abc" is not a whole number,
    // 99999999999 overflows an int, " 5 \r" is trimmed to 5, and [RECENT] and [recent] merge into
    // one section.
    WriteFile("junk before any section\n"
              "[Settings\n"
              "[Settings]\n"
              "=no name\n"
              "no equals sign\n"
              "COM Port=12abc\n"
              "Big=99999999999\n"
              "Good= 5 \r\n"
              "[RECENT]\n"
              "VR-Q410XLK=-3\n"
              "[recent]\n"
              "Other=8\n");
    ProfileStore profile(m_path);
    EXPECT_EQ(profile.GetInt("Settings", "COM Port", -1), -1);
    EXPECT_EQ(profile.GetInt("Settings", "Big", -1), -1);
    EXPECT_EQ(profile.GetInt("Settings", "Good", -1), 5);
    EXPECT_EQ(profile.GetInt("Recent", "VR-Q410XLK", 0), -3);
    EXPECT_EQ(profile.GetInt("Recent", "Other", 0), 8);
    // A write keeps the readable values.
    ASSERT_TRUE(profile.WriteInt("Settings", "COM Port", 1));
    ProfileStore again(m_path);
    EXPECT_EQ(again.GetInt("Recent", "Other", 0), 8);
    EXPECT_EQ(again.GetInt("Settings", "COM Port", 0), 1);
}

// Section names with ']' and entry names with '=' or a line break cannot be written back
// unambiguously, so each write must fail with a message and leave the file uncreated.
TEST_F(ProfileStoreTest, NamesThatCannotBeStoredAreRefused) {
    ProfileStore profile(m_path);
    const std::pair<const char*, const char*> names[] = {
        {"Bad]Section", "Entry"}, {"Section", "a=b"}, {"Section", "line\nbreak"}};
    for (const auto& [section, entry] : names) {
        const Result<void> written = profile.WriteInt(section, entry, 1);
        ASSERT_FALSE(written) << section << " / " << entry;
        EXPECT_FALSE(written.error().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(ProfileStoreTest, UnwritableFolderKeepsTheValueForTheRun) {
    // A folder cannot be created under /proc, so saving fails, but the store still has to answer
    // from memory for the rest of the run.
    ProfileStore profile("/proc/vrq-no-such-folder/App.ini");
    const Result<void> written = profile.WriteInt("Settings", "COM Port", 4);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(profile.GetInt("Settings", "COM Port", 0), 4);
}

TEST(ProfileFilePathTest, KeysBecomeSafeFileNames) {
    // The slash is replaced with '_' and the leading space is dropped; ".." and a lone space each
    // become "_", and the trailing slash of "/c/" is not doubled.
    EXPECT_EQ(ProfileFilePath("/home/u/.config", "Norvane Ltd.", " VR-QXXPLK/SLK CONTROL"),
              "/home/u/.config/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini");
    EXPECT_EQ(ProfileFilePath("/c/", "..", " "), "/c/_/_.ini");
}

// With room for four, adding a to e drops a and leaves e, d, c, b; adding c again moves it to the
// front, giving c, e, d, b.
TEST_F(ProfileStoreTest, RecentFileListKeepsFourNewestFirst) {
    ProfileStore profile(m_path);
    RecentFileList recent(profile, 4);
    for (const char* path : {"/a.h57", "/b.h57", "/c.h57", "/d.h57", "/e.h57"}) {
        recent.Add(path);
    }
    recent.Add("/c.h57");
    const std::vector<std::string> expected{"/c.h57", "/e.h57", "/d.h57", "/b.h57"};
    EXPECT_EQ(recent.Entries(), expected);

    ProfileStore nextRun(m_path);
    RecentFileList reloaded(nextRun, 4);
    EXPECT_EQ(reloaded.Entries(), expected);
    // Remove(1) drops e, leaving c, d, b; index 9 is past the end and changes nothing, and the
    // third store shows the list was saved after the removal.
    reloaded.Remove(1);
    reloaded.Remove(9);
    ProfileStore third(m_path);
    EXPECT_EQ(RecentFileList(third, 4).Entries(),
              (std::vector<std::string>{"/c.h57", "/d.h57", "/b.h57"}));
}

} // namespace
