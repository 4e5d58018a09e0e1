/*
 * Reads a production line from a TOML file into a Line: a top-level name and baud, positions each
 * bound to exactly one of a device, a COM number or a library and to a camera model, and products
 * that map every position to a settings file. Read loads the file, parses it with toml++ and walks
 * the tree through ReadRoot, where the first problem found ends the read; each problem carries its
 * source line, which Located puts after the path. Positions are read before products, so a product
 * is checked against the names of all positions. RecipesOf picks one product's recipes and checks
 * at call time that each file exists.
 */
#include "line_file.h"

#include "camera_model.h"
#include "file_io.h"
#include "model_detection.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <toml++/toml.h>

namespace LineFile {

namespace {

// A line file lists a few dozen positions; anything far larger is no line file.
constexpr std::size_t kMaxFileSize = 1024 * 1024;
// Upper bound for com; the message in ReadLine spells out this range.
constexpr int kHighestCom = 10;

// Keys allowed at the top level and in each [[position]]; CheckKeys refuses any other key with its
// line.
const std::set<std::string> kLineKeys = {"name", "baud", "position", "product"};
const std::set<std::string> kPositionKeys = {"name",  "device", "com",   "library",
                                             "model", "serial", "baud"};

struct Problem {
    int line = 0;
    std::string text;
};

int LineOf(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Reports only the first key not in `allowed`; `where` is appended so that a key of a position
// names the position.
std::optional<Problem> CheckKeys(const toml::table& table, const std::set<std::string>& allowed,
                                 const std::string& where) {
    for (const auto& [key, value] : table) {
        if (!allowed.contains(std::string(key.str()))) {
            return Problem{LineOf(value), "unknown key " + Quoted(key.str()) + where};
        }
    }
    return std::nullopt;
}

// A missing baud is no problem and leaves `baud` as given, so a position keeps the line's rate; a
// quoted "9600" is not an integer and is refused like any other rate.
std::optional<Problem> ReadBaud(const toml::node* node, int& baud) {
    if (!node) {
        return std::nullopt;
    }
    const auto value = node->value<std::int64_t>();
    if (!value || (*value != 9600 && *value != 19200 && *value != 38400)) {
        return Problem{LineOf(*node), "baud must be 9600, 19200 or 38400"};
    }
    baud = static_cast<int>(*value);
    return std::nullopt;
}

// A model is required. An integer must lie in 0 to kModelCount - 1, a string must match a camera
// type through MatchModelName, and any other type is refused; `at` is the position's line, used
// when the key is absent.
std::optional<Problem> ReadModel(const toml::node* node, int at, const std::string& position,
                                 int& model) {
    if (!node) {
        return Problem{at, "position " + Quoted(position) +
                               " has no model (a model number 0 to 6 or a camera type)"};
    }
    if (const auto number = node->value<std::int64_t>()) {
        if (*number < 0 || *number >= kModelCount) {
            return Problem{LineOf(*node), "model must be 0 to 6, not " + std::to_string(*number)};
        }
        model = static_cast<int>(*number);
        return std::nullopt;
    }
    if (const auto name = node->value<std::string>()) {
        model = MatchModelName(*name);
        if (model < 0) {
            return Problem{LineOf(*node), "no camera type is named " + Quoted(*name)};
        }
        return std::nullopt;
    }
    return Problem{LineOf(*node), "model must be a model number or a camera type"};
}

// The one line of the position: a device, a COM number or a library.
std::optional<Problem> ReadLine(const toml::table& table, int at, Position& position) {
    // Counts the keys present; each present one is checked first, so an empty device is reported
    // before a second key would be.
    int given = 0;
    if (const toml::node* device = table.get("device")) {
        const auto text = device->value<std::string>();
        if (!text || text->empty()) {
            return Problem{LineOf(*device), "device must be a device path or URL in quotes"};
        }
        position.device = *text;
        ++given;
    }
    if (const toml::node* com = table.get("com")) {
        const auto number = com->value<std::int64_t>();
        if (!number || *number < 1 || *number > kHighestCom) {
            return Problem{LineOf(*com), "com must be a COM number 1 to 10"};
        }
        position.com = static_cast<int>(*number);
        ++given;
    }
    if (const toml::node* library = table.get("library")) {
        const auto text = library->value<std::string>();
        if (!text || text->empty()) {
            return Problem{LineOf(*library), "library must be a library's path in quotes"};
        }
        position.library = *text;
        ++given;
    }
    // Exactly one of the three must be given; none and several are both reported at the position's
    // line.
    if (given == 0) {
        return Problem{at, "position " + Quoted(position.name) +
                               " has no device (device = \"...\", com = N or library = \"...\")"};
    }
    if (given > 1) {
        return Problem{at, "position " + Quoted(position.name) +
                               " names more than one of device, com and library"};
    }
    return std::nullopt;
}

// Starts from the line's baud so that a position without its own keeps it. The name is read before
// CheckKeys so that an unknown key's message names the position; the checks then run in a fixed
// order and the first problem wins.
std::optional<Problem> ReadPosition(const toml::table& table, int baud, Position& position) {
    position.line = LineOf(table);
    position.baud = baud;
    // A name of another type reads as absent and gets the same message.
    const auto name = table["name"].value<std::string>();
    if (!name || name->empty()) {
        return Problem{position.line, "a position has no name (name = \"...\")"};
    }
    position.name = *name;
    if (auto problem = CheckKeys(table, kPositionKeys, " in position " + Quoted(*name))) {
        return problem;
    }
    if (auto problem = ReadLine(table, position.line, position)) {
        return problem;
    }
    if (auto problem = ReadModel(table.get("model"), position.line, *name, position.model)) {
        return problem;
    }
    // serial is optional; when present it must be a string, so an unquoted number is refused.
    if (const toml::node* serial = table.get("serial")) {
        const auto text = serial->value<std::string>();
        if (!text) {
            return Problem{LineOf(*serial), "serial must be a text in quotes (serial = \"0012345\")"};
        }
        position.serial = *text;
    }
    return ReadBaud(table.get("baud"), position.baud);
}

// A relative recipe path is taken from the line file's folder, not the working directory: with the
// line file lines/a.toml, "../r/x" becomes r/x.
std::string Resolved(const std::string& lineFile, const std::string& recipe) {
    const std::filesystem::path path(recipe);
    if (path.is_absolute()) {
        return recipe;
    }
    return (std::filesystem::path(lineFile).parent_path() / path).lexically_normal().string();
}

// Records the product's line, then fills one slot per position by a linear search for the key
// among the position names. Every position must get a recipe, and the recipes end up in position
// order, not in the file's key order.
std::optional<Problem> ReadProduct(const std::string& name, const toml::table& table, Line& line) {
    const int at = LineOf(table);
    line.productLines[name] = at;
    std::vector<Recipe> recipes(line.positions.size());
    std::vector<bool> given(line.positions.size(), false);
    for (const auto& [key, value] : table) {
        std::size_t index = 0;
        while (index < line.positions.size() && line.positions[index].name != key.str()) {
            ++index;
        }
        if (index == line.positions.size()) {
            return Problem{LineOf(value), "product " + Quoted(name) + " names " +
                                              Quoted(key.str()) + ", which is no position"};
        }
        const auto path = value.value<std::string>();
        if (!path || path->empty()) {
            return Problem{LineOf(value), "the recipe of " + Quoted(key.str()) +
                                              " must be a settings file's path in quotes"};
        }
        // The recipe keeps the position's index, the resolved path and its own line for the
        // messages of RecipesOf.
        recipes[index] = Recipe{index, Resolved(line.path, *path), LineOf(value)};
        given[index] = true;
    }
    for (std::size_t index = 0; index < given.size(); ++index) {
        if (!given[index]) {
            return Problem{at, "product " + Quoted(name) + " gives no recipe for position " +
                                   Quoted(line.positions[index].name)};
        }
    }
    line.products[name] = std::move(recipes);
    return std::nullopt;
}

std::optional<Problem> ReadRoot(const toml::table& root, Line& line) {
    if (auto problem = CheckKeys(root, kLineKeys, "")) {
        return problem;
    }
    // name is optional and is empty when absent or not a string.
    line.name = root["name"].value_or(std::string());
    // 9600 holds for every position unless the top-level baud or the position's own replaces it.
    int baud = 9600;
    if (auto problem = ReadBaud(root.get("baud"), baud)) {
        return problem;
    }
    const toml::array* positions = root["position"].as_array();
    if (!positions || positions->empty()) {
        return Problem{1, "the line file names no position ([[position]])"};
    }
    for (const toml::node& node : *positions) {
        const toml::table* table = node.as_table();
        if (!table) {
            return Problem{LineOf(node), "position must be a table ([[position]])"};
        }
        Position position;
        if (auto problem = ReadPosition(*table, baud, position)) {
            return problem;
        }
        // Names must be unique because products give their recipes by position name.
        for (const Position& earlier : line.positions) {
            if (earlier.name == position.name) {
                return Problem{position.line, "two positions are named " + Quoted(position.name)};
            }
        }
        line.positions.push_back(std::move(position));
    }
    // Products are optional; when present, each must be a table of position names to paths.
    if (const toml::node* products = root.get("product")) {
        const toml::table* table = products->as_table();
        if (!table) {
            return Problem{LineOf(*products), "product must be a table ([product.NAME])"};
        }
        for (const auto& [name, value] : *table) {
            const toml::table* recipes = value.as_table();
            if (!recipes) {
                return Problem{LineOf(value), "product " + Quoted(name.str()) +
                                                  " must be a table ([product." +
                                                  std::string(name.str()) + "])"};
            }
            if (auto problem = ReadProduct(std::string(name.str()), *recipes, line)) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// An `at` of 0 leaves the line number out: "path: x" rather than "path:12: x".
std::string Located(const Line& line, int at, const std::string& text) {
    return line.path + (at > 0 ? ":" + std::to_string(at) : std::string()) + ": " + text;
}

Result<Line> Read(const std::string& path) {
    Line line;
    line.path = path;
    const auto bytes = FileIo::ReadFile(path, kMaxFileSize);
    if (!bytes) {
        return bytes.error();
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    toml::table root;
    // A syntax error arrives as an exception; its line goes through Located like the problems of
    // the checks.
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& failure) {
        return Located(line, static_cast<int>(failure.source().begin.line),
                       std::string(failure.description()));
    }
    if (auto problem = ReadRoot(root, line)) {
        return Located(line, problem->line, problem->text);
    }
    return line;
}

Result<std::vector<Recipe>> RecipesOf(const Line& line, const std::string& product) {
    const auto found = line.products.find(product);
    // An unknown product is answered with the names of every product the file gives, or with a
    // note that it gives none.
    if (found == line.products.end()) {
        std::string names;
        for (const auto& [name, recipes] : line.products) {
            names += (names.empty() ? "" : ", ") + name;
        }
        return Located(line, 0,
                       "no product is named " + Quoted(product) +
                           (names.empty() ? " (the file names none)" : " (it names " + names + ")"));
    }
    // Each path is checked with stat at call time, not when the file was read, so a recipe written
    // after Read is found; the first one missing or not a regular file is reported at the recipe's
    // own line.
    for (const Recipe& recipe : found->second) {
        struct stat status {};
        if (::stat(recipe.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return Located(line, recipe.line,
                           "the recipe of position " + Quoted(line.positions[recipe.position].name) +
                               ", " + recipe.path + ", is missing or no regular file");
        }
    }
    return found->second;
}

} // namespace LineFile
