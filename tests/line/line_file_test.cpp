// Line files: a good one read in full, and each kind of mistake refused with
// the line it stands on.
#include "line_file.h"
#include "test_names.h"
#include "test_process.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using testproc::TempDir;

// Binary mode writes every \n exactly as given, so the line numbers the reader reports match the
// text. The temporary stream is closed at the end of the statement, so the file is complete before
// anything reads it. A path that cannot be opened writes nothing and raises no error.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

constexpr const char* kGoodLine = R"(name = "Line 3"
baud = 38400

[[position]]
name = "top"
device = "rfc2217://10.1.3.20:4001"
model = 4
serial = "0012345"

[[position]]
name = "side"
com = 2
model = "VR-Q410PLK/SLK"
baud = 9600

[[position]]
name = "bottom"
library = "clsermtx.dll"
model = 0

[product.bottle-a]
top = "recipes/a-top.H57"
side = "recipes/a-side.H57"
bottom = "/srv/recipes/a-bottom.H57"
)";

// Read returns either the parsed Line or a problem text. On failure the ASSERT prints that text.
TEST(LineFileTest, ReadsPositionsAndProducts) {
    TempDir dir;
    WriteText(dir / "line3.toml", kGoodLine);
    const auto read = LineFile::Read(dir / "line3.toml");
    ASSERT_TRUE(std::holds_alternative<LineFile::Line>(read)) << std::get<std::string>(read);
    const LineFile::Line& line = std::get<LineFile::Line>(read);
    EXPECT_EQ(line.name, "Line 3");
    ASSERT_EQ(line.positions.size(), 3u);
    const LineFile::Position& top = line.positions[0];
    EXPECT_EQ(top.device, "rfc2217://10.1.3.20:4001");
    EXPECT_EQ(top.model, 4);
    EXPECT_EQ(top.serial, "0012345");
    // Top gives no baud of its own, so it takes the line's 38400.
    EXPECT_EQ(top.baud, 38400) << "the line's baud rate";
    // A position's line is the line of its [[position]] header, here 4.
    EXPECT_EQ(top.line, 4);
    EXPECT_EQ(line.positions[1].com, 2);
    EXPECT_EQ(line.positions[1].model, 0) << "a camera type names its model";
    EXPECT_EQ(line.positions[1].baud, 9600) << "the position's own baud rate";
    // Side gives no serial, so the field is empty and tests false.
    EXPECT_FALSE(line.positions[1].serial);
    EXPECT_EQ(line.positions[2].library, "clsermtx.dll");

    const auto& recipes = line.products.at("bottle-a");
    ASSERT_EQ(recipes.size(), 3u);
    // A relative recipe path is joined to the line file's folder. An absolute one, as for bottom,
    // is kept as written.
    EXPECT_EQ(recipes[0].path, dir / "recipes/a-top.H57") << "relative to the line file";
    EXPECT_EQ(recipes[2].path, "/srv/recipes/a-bottom.H57");
}

// RecipesOf checks a product against the disk, not just against the file. The same parsed line is
// reused for each call below.
TEST(LineFileTest, RecipesOfAProductMustExist) {
    TempDir dir;
    WriteText(dir / "line3.toml", kGoodLine);
    const auto line = std::get<LineFile::Line>(LineFile::Read(dir / "line3.toml"));

    // An unknown product is reported with the line file's path and no line number, followed by the
    // names of the products that do exist.
    const auto unknown = LineFile::RecipesOf(line, "bottle-b");
    ASSERT_TRUE(std::holds_alternative<std::string>(unknown));
    EXPECT_EQ(std::get<std::string>(unknown),
              dir / "line3.toml" + ": no product is named 'bottle-b' (it names bottle-a)");

    std::filesystem::create_directory(dir / "recipes");
    WriteText(dir / "recipes/a-top.H57", "x");
    const auto missing = LineFile::RecipesOf(line, "bottle-a");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing),
              dir / "line3.toml" + ":23: the recipe of position 'side', " +
                  (dir / "recipes/a-side.H57") + ", is missing or no regular file");

    // A directory now stands at side's path. It is still refused, because a recipe must be a
    // regular file.
    std::filesystem::create_directory(dir / "recipes/a-side.H57");
    const auto folder = LineFile::RecipesOf(line, "bottle-a");
    ASSERT_TRUE(std::holds_alternative<std::string>(folder)) << "a folder is no recipe";
}

// line is the number expected after "path:". message is searched for as a substring; an empty
// message matches any text, so the "not TOML" case checks only the location.
struct MalformedCase {
    const char* description;
    const char* text;
    int line;
    const char* message;
};

const MalformedCase kMalformed[] = {
    {"not TOML", "name = \"Line 3\"\n[[position]\nname = \"top\"\n", 2, ""},
    {"no position", "name = \"Line 3\"\n", 1, "the line file names no position ([[position]])"},
    {"position without a device", "[[position]]\nname = \"top\"\nmodel = 4\n", 1,
     "position 'top' has no device (device = \"...\", com = N or library = \"...\")"},
    {"position with two lines", "[[position]]\nname = \"top\"\ncom = 1\ndevice = \"/dev/ttyS0\"\n",
     1, "position 'top' names more than one of device, com and library"},
    {"position without a name", "\n[[position]]\ndevice = \"/dev/ttyS0\"\nmodel = 4\n", 2,
     "a position has no name (name = \"...\")"},
    {"position without a model", "[[position]]\nname = \"top\"\ncom = 1\n", 1,
     "position 'top' has no model (a model number 0 to 6 or a camera type)"},
    {"unknown model number", "[[position]]\nname = \"top\"\ncom = 1\nmodel = 7\n", 4,
     "model must be 0 to 6, not 7"},
    {"unknown camera type", "[[position]]\nname = \"top\"\ncom = 1\nmodel = \"VR-Q99\"\n", 4,
     "no camera type is named 'VR-Q99'"},
    {"COM number out of range", "[[position]]\nname = \"top\"\ncom = 11\nmodel = 4\n", 3,
     "com must be a COM number 1 to 10"},
    {"serial as a number", "[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\nserial = 12345\n",
     5, "serial must be a text in quotes (serial = \"0012345\")"},
    {"wrong baud rate", "baud = 4800\n[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\n", 1,
     "baud must be 9600, 19200 or 38400"},
    {"misspelt key", "[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\nserail = \"1\"\n", 5,
     "unknown key 'serail' in position 'top'"},
    {"two positions of one name",
     "[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\n[[position]]\nname = \"top\"\ncom = "
     "2\nmodel = 4\n",
     5, "two positions are named 'top'"},
    {"product naming an unknown position",
     "[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\n[product.a]\ntop = \"a.H57\"\nbotom = "
     "\"b.H57\"\n",
     7, "product 'a' names 'botom', which is no position"},
    {"product leaving a position out",
     "[[position]]\nname = \"top\"\ncom = 1\nmodel = 4\n[[position]]\nname = \"side\"\ncom = "
     "2\nmodel = 4\n[product.a]\ntop = \"a.H57\"\n",
     9, "product 'a' gives no recipe for position 'side'"},
};

class LineFileMalformedTest : public testing::TestWithParam<MalformedCase> {};

// Each case gets its own folder, so one case's file never reaches another.
TEST_P(LineFileMalformedTest, IsRefusedWithItsLine) {
    const MalformedCase& malformed = GetParam();
    TempDir dir;
    const std::string path = dir / "line.toml";
    WriteText(path, malformed.text);
    const auto read = LineFile::Read(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    const std::string& problem = std::get<std::string>(read);
    const std::string located = path + ":" + std::to_string(malformed.line) + ": ";
    EXPECT_EQ(problem.substr(0, located.size()), located) << problem;
    EXPECT_NE(problem.find(malformed.message), std::string::npos) << problem;
}

// Each instance is named from its description field, so failures show the case by name.
INSTANTIATE_TEST_SUITE_P(Cases, LineFileMalformedTest, testing::ValuesIn(kMalformed),
                         testnames::NameFromField<&MalformedCase::description>{});

// A file that does not exist is refused, and the text names that file.
TEST(LineFileTest, AFileThatCannotBeReadIsNamed) {
    TempDir dir;
    const auto read = LineFile::Read(dir / "none.toml");
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find("none.toml"), std::string::npos);
}

} // namespace
