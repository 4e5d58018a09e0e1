/*
 * Checks the settings file format and the file helpers that save and load it. SettingsFile::Encode
 * writes a length-prefixed leading text, then each value as four little-endian bytes, and
 * SettingsFile::Decode reads that back. The LeadingText cases wrap the same value bytes in every
 * length form Decode must accept or refuse. The SettingsFileOnDisk fixture gives each disk test a
 * fresh folder under /tmp. In it the tests check that FileIo::WriteFileAtomically replaces a file
 * whole, keeps the old file when a save fails, keeps permissions and symlinks, and that
 * FileIo::ReadFile refuses anything that is not a regular file.
 */
#include "file_io.h"
#include "settings_file.h"
#include "test_names.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds kParamCount values counting up from -3, so index 0 holds -3 and index 1 holds -2. Index
// 10 and index 128 are overwritten so that a value above one byte and a four-byte pattern are both
// present. The layout test expects 540 bytes, which is 24 + 4 × 129, so index 128 is the last
// value.
std::vector<std::int32_t> SampleValues() {
    std::vector<std::int32_t> values(kParamCount);
    std::iota(values.begin(), values.end(), -3);
    values[10] = 462;
    values[128] = 0x12345678;
    return values;
}

// Joins a length prefix, the text's raw bytes and an optional tail. With it, the same value bytes
// can follow any length form.
Bytes Prefixed(const Bytes& lengthForm, const std::string& text, const Bytes& tail = {}) {
    Bytes bytes = lengthForm;
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Drops the first 24 bytes of a normal encoding, which are the one length byte and the 23
// characters of kMagic. What remains is the 516 value bytes alone, ready to be placed behind other
// prefixes.
Bytes ValueBytes() {
    const Bytes encoded = SettingsFile::Encode(SampleValues());
    return Bytes(encoded.begin() + 24, encoded.end());
}

TEST(SettingsFile, LayoutAndRoundTrip) {
    const Bytes bytes = SettingsFile::Encode(SampleValues());
    // 540 = 1 length byte + 23 text bytes + 129 values × 4 bytes.
    ASSERT_EQ(bytes.size(), 540u);
    EXPECT_EQ(bytes[0], 23);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 24), "VR-H57 Data Version1.00");
    // Index 0 holds -3, little-endian; index 128 the last four bytes.
    EXPECT_EQ((Bytes{bytes[24], bytes[25], bytes[26], bytes[27]}), (Bytes{0xFD, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((Bytes(bytes.end() - 4, bytes.end())), (Bytes{0x78, 0x56, 0x34, 0x12}));

    // The bytes written by Encode must decode to the same values, which shows the two directions
    // agree on the layout.
    const auto back = SettingsFile::Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(back) << back.error().problem;
    EXPECT_EQ(*back, SampleValues());
}

// One extra byte after the last value must not turn a good file into an error.
TEST(SettingsFile, BytesAfterTheValuesAreIgnored) {
    Bytes bytes = SettingsFile::Encode(SampleValues());
    bytes.push_back(0xAA);
    EXPECT_TRUE(SettingsFile::Decode(bytes.data(), bytes.size()));
}

// How a case expects Decode to end: with the values, with text that is not the expected one, with
// input that stops early, or with no input at all.
enum class Outcome { Values, WrongType, CutShort, Empty };

// what names the generated test, bytes is the whole input handed to Decode, and outcome is the
// expected result.
struct LengthForm {
    const char* what;
    Bytes bytes;
    Outcome outcome;
};

class LeadingText : public testing::TestWithParam<LengthForm> {};

// A success must have been expected as Values. A failure is sorted by the wrongType flag first,
// then by the exact empty-file message. Any other failure counts as cut short, so a new failure
// text is treated as CutShort.
TEST_P(LeadingText, IsReadWithTheWholeScheme) {
    const Bytes& bytes = GetParam().bytes;
    const auto decoded = SettingsFile::Decode(bytes.data(), bytes.size());
    if (decoded) {
        EXPECT_EQ(GetParam().outcome, Outcome::Values);
        EXPECT_EQ(*decoded, SampleValues());
        return;
    }
    const SettingsFile::DecodeError& error = decoded.error();
    EXPECT_FALSE(error.problem.empty());
    const Outcome outcome = error.wrongType                         ? Outcome::WrongType
                            : error.problem == "The file is empty." ? Outcome::Empty
                                                                    : Outcome::CutShort;
    EXPECT_EQ(outcome, GetParam().outcome) << error.problem;
}

// Appends a zero byte after each character. For ASCII text this gives UTF-16 little-endian code
// units.
std::string Utf16(const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// 23 characters long, which is the length 23 used in the prefixes below.
const std::string kMagic = "VR-H57 Data Version1.00";

// Each prefix says the same 23 characters in a different way: a single byte, 0xFF then a 16-bit
// little-endian count, or 0xFF 0xFF 0xFF then a 32-bit count. 0xFF 0xFE 0xFF followed by a count
// announces UTF-16 text. Text of length zero is refused as the wrong type and not treated as cut
// short. The absurd lengths promise far more text than follows. In "second utf-16 mark is a
// length", the bytes after 0xFF (FE FF) are read as a 16-bit count and nothing comes after them.
INSTANTIATE_TEST_SUITE_P(
    Forms, LeadingText,
    testing::Values(
        LengthForm{"one byte", Prefixed({23}, kMagic, ValueBytes()), Outcome::Values},
        LengthForm{"sixteen bit", Prefixed({0xFF, 23, 0}, kMagic, ValueBytes()), Outcome::Values},
        LengthForm{"thirty-two bit",
                   Prefixed({0xFF, 0xFF, 0xFF, 23, 0, 0, 0}, kMagic, ValueBytes()),
                   Outcome::Values},
        LengthForm{"utf-16", Prefixed({0xFF, 0xFE, 0xFF, 23}, Utf16(kMagic), ValueBytes()),
                   Outcome::Values},
        LengthForm{"wrong case", Prefixed({23}, "VR-H57 DATA Version1.00", ValueBytes()),
                   Outcome::WrongType},
        LengthForm{"other text", Prefixed({5}, "Hello", ValueBytes()), Outcome::WrongType},
        LengthForm{"empty text", Prefixed({0}, "", ValueBytes()), Outcome::WrongType},
        LengthForm{"absurd length", Prefixed({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, kMagic),
                   Outcome::CutShort},
        LengthForm{"absurd utf-16 length",
                   Prefixed({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""),
                   Outcome::CutShort},
        LengthForm{"ends in the length", Bytes{0xFF, 23}, Outcome::CutShort},
        LengthForm{"second utf-16 mark is a length",
                   Prefixed({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, ""), Outcome::CutShort},
        LengthForm{"nothing at all", Bytes{}, Outcome::Empty},
        LengthForm{"ends in the text", Prefixed({23}, "VR-H57 Data"), Outcome::CutShort}),
    testnames::NameFromField<&LengthForm::what>{});

// 24 + 4 × 10 + 2 = 66 bytes holds ten whole values and half of the eleventh. The message must
// report the ten values read out of 129.
TEST(SettingsFile, TruncatedValuesSayWhereTheFileEnds) {
    Bytes bytes = SettingsFile::Encode(SampleValues());
    bytes.resize(24 + 4 * 10 + 2);
    const auto decoded = SettingsFile::Decode(bytes.data(), bytes.size());
    ASSERT_FALSE(decoded);
    EXPECT_FALSE(decoded.error().wrongType);
    EXPECT_NE(decoded.error().problem.find("10 of 129"), std::string::npos)
        << decoded.error().problem;
}

// mkdtemp needs a writable array because it replaces the XXXXXX in place with a unique name.
// TearDown removes the folder and everything left inside it.
class SettingsFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vrq-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// The second save must replace the three-byte file completely. The folder must then hold exactly
// one entry, so no temporary file remains.
TEST_F(SettingsFileOnDisk, AtomicSaveReplacesAndReadsBack) {
    const std::string path = (folder / "camera.H57").string();
    const Result<void> first = FileIo::WriteFileAtomically(path, Bytes{1, 2, 3});
    ASSERT_TRUE(first) << first.error();
    const Bytes contents = SettingsFile::Encode(SampleValues());
    const Result<void> second = FileIo::WriteFileAtomically(path, contents);
    ASSERT_TRUE(second) << second.error();
    const Result<Bytes> read = FileIo::ReadFile(path, 1 << 20);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "no temporary file is left behind";
}

// Without MissingFolders::Create, a save under folders that do not exist fails and creates
// nothing. With it, both levels are made. A path ending in a slash names no file, and that is
// refused even when folders may be created.
TEST_F(SettingsFileOnDisk, MissingFoldersAreMadeOnlyWhenAsked) {
    const std::string path = (folder / "new" / "deeper" / "camera.H57").string();
    EXPECT_FALSE(FileIo::WriteFileAtomically(path, Bytes{1}));
    EXPECT_FALSE(std::filesystem::exists(folder / "new"));
    const Result<void> created =
        FileIo::WriteFileAtomically(path, Bytes{1}, FileIo::MissingFolders::Create);
    ASSERT_TRUE(created) << created.error();
    const Result<Bytes> read = FileIo::ReadFile(path, 1 << 20);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, (Bytes{1}));
    const Result<void> noName = FileIo::WriteFileAtomically((folder / "new/").string(), Bytes{1},
                                                            FileIo::MissingFolders::Create);
    ASSERT_FALSE(noName);
    EXPECT_NE(noName.error().find("No file name"), std::string::npos) << noName.error();
}

// The save is made to fail, and the file saved before it must still read back as 9 9.
TEST_F(SettingsFileOnDisk, FailedSaveLeavesThePreviousFile) {
    const std::string path = (folder / "camera.H57").string();
    ASSERT_TRUE(FileIo::WriteFileAtomically(path, Bytes{9, 9}));
    Result<void> failed;
    if (geteuid() == 0) {
        // root ignores directory permissions: make the save fail by naming a folder.
        std::filesystem::create_directory(folder / "dir.H57");
        failed = FileIo::WriteFileAtomically((folder / "dir.H57").string(), Bytes{1});
    } else {
        // Taking write permission away from the folder makes creating a file in it fail. The
        // permission is restored right after the save, before any assertion can return early, so
        // TearDown can still delete the folder.
        chmod(folder.c_str(), 0500);
        failed = FileIo::WriteFileAtomically(path, Bytes{1});
        chmod(folder.c_str(), 0700);
    }
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
    const Result<Bytes> read = FileIo::ReadFile(path, 1 << 20);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Bytes{9, 9}));
}

// Saving through a symlink must write into the target and leave the link a link. The target's 0640
// mode must survive, even though the save writes a new file.
TEST_F(SettingsFileOnDisk, SaveKeepsPermissionsAndFollowsLinks) {
    const std::filesystem::path real = folder / "real.H57";
    const std::filesystem::path link = folder / "link.H57";
    ASSERT_TRUE(FileIo::WriteFileAtomically(real.string(), Bytes{1}));
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);
    const Result<void> saved = FileIo::WriteFileAtomically(link.string(), Bytes{2, 2});
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    const Result<Bytes> read = FileIo::ReadFile(real.string(), 1 << 20);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Bytes{2, 2}));
}

// A FIFO with no writer could block a plain open or read. The test expects a prompt error naming
// it as not a regular file. A directory must be refused as well.
TEST_F(SettingsFileOnDisk, OnlyRegularFilesAreRead) {
    const std::string fifo = (folder / "pipe.H57").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Result<Bytes> fromFifo = FileIo::ReadFile(fifo, 1 << 20);
    ASSERT_FALSE(fromFifo) << "and does not hang";
    EXPECT_NE(fromFifo.error().find("not a regular file"), std::string::npos);
    EXPECT_FALSE(FileIo::ReadFile(folder.string(), 1 << 20));
}

// The error text must include the file's name.
TEST_F(SettingsFileOnDisk, MissingFileIsAnError) {
    const Result<Bytes> read = FileIo::ReadFile((folder / "none.H57").string(), 1 << 20);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("none.H57"), std::string::npos);
}

} // namespace
