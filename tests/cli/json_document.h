#pragma once

// A JSON document read back by a parser that vrqctl does not share: Python's,
// held strict (one document, no duplicate keys, no NaN or Infinity). The
// document comes back flat, one entry per scalar, keyed by its path:
//   parameters[3].name -> "\"TRIGGER POLARITY\""   (each value as JSON text)
#include "vrqctl_process.h"

#include <map>
#include <optional>
#include <string>

namespace clitest {

inline constexpr const char* kFlattenScript = R"(
import json, sys
def unique(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("a key twice")
    return dict(pairs)
def refuse(name):
    raise ValueError(name)
def walk(path, value):
    if isinstance(value, dict):
        if not value:
            print(path + "={}")
        for key, item in value.items():
            walk(path + "." + key if path else key, item)
    elif isinstance(value, list):
        if not value:
            print(path + "=[]")
        for index, item in enumerate(value):
            walk(path + "[" + str(index) + "]", item)
    else:
        print(path + "=" + json.dumps(value, ensure_ascii=False))
with open(sys.argv[1], encoding="utf-8") as source:
    walk("", json.load(source, object_pairs_hook=unique, parse_constant=refuse))
)";

// The flat document, or nothing when `text` is not exactly one valid JSON
// document (the reason is in `problem`).
inline std::optional<std::map<std::string, std::string>> ParsedJson(const std::string& text,
                                                                    std::string& problem) {
    TempDir dir;
    const std::string path = dir / "document.json";
    WriteBytes(path, text);
    Child python("/usr/bin/python3", {"-c", kFlattenScript, path});
    if (!python.Started()) {
        problem = "python3 did not start";
        return std::nullopt;
    }
    const Outcome parsed = python.Finish();
    if (parsed.status != 0) {
        problem = parsed.err;
        return std::nullopt;
    }
    std::map<std::string, std::string> flat;
    for (const std::string& line : Lines(parsed.out)) {
        const std::size_t equals = line.find('=');
        flat[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return flat;
}

} // namespace clitest
