#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A production line as its line file describes it: which camera sits at each
// position, and per product the settings file each position needs.
//
//   name = "Line 3"
//   [[position]]
//   name = "top"
//   device = "rfc2217://10.1.3.20:4001"   # or com = 2, or library = "clsermtx.dll"
//   model = 4                             # model number or camera type
//   serial = "0012345"                    # optional
//   [product.bottle-a]
//   top = "recipes/bottle-a-top.H57"
namespace LineFile {

struct Position {
    std::string name;
    std::string device;  // a device path or network URL
    int com = 0;         // or COM 1 to 10
    std::string library; // or a Camera Link serial library
    int baud = 9600;
    int model = 0;
    std::optional<std::string> serial; // the serial number commissioned here
    int line = 0;                      // where the position starts in the file
};

struct Recipe {
    std::size_t position = 0; // index into Line::positions
    std::string path;         // the settings file, relative paths resolved
    int line = 0;
};

struct Line {
    std::string path; // the line file
    std::string name;
    std::vector<Position> positions;
    // Product name to its recipes, in the order of the positions.
    std::map<std::string, std::vector<Recipe>> products;
    std::map<std::string, int> productLines;
};

// The line file read and checked: a value or "FILE:LINE: what is wrong".
template <typename T> using Result = std::variant<T, std::string>;

// A file that is no valid TOML, a position without a name, a device or a
// model, two positions of one name, a product naming an unknown position or
// leaving one out: refused with the line number. Recipe paths are resolved
// against the line file's folder but not yet looked at.
Result<Line> Read(const std::string& path);

// The recipes of `product`, each an existing regular file.
Result<std::vector<Recipe>> RecipesOf(const Line& line, const std::string& product);

// "FILE:LINE: text", for problems found after reading (the same camera at two
// positions, a recipe of another model).
std::string Located(const Line& line, int at, const std::string& text);

} // namespace LineFile
