#pragma once

// vrqctl's --json output read back by a parser that vrqctl does not share
// (Python's, held strict) and checked against the schema the package ships.
// Each line comes back flat, one entry per scalar, keyed by its path:
//   result.parameters[3].name -> "\"TRIGGER POLARITY\""   (each value as JSON text)
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace clitest {

using Flat = std::map<std::string, std::string>;

// One flat document per line, or nothing when a line is not exactly one valid
// JSON document that the schema accepts (the reason is in `problem`).
inline std::optional<std::vector<Flat>> ParsedAnswers(const std::string& text,
                                                      std::string& problem) {
    TempDir dir;
    const std::string path = dir / "answers.json";
    WriteBytes(path, text);
    Child python("/usr/bin/python3", {CHECK_ANSWERS_SCRIPT, VRQCTL_SCHEMA_PATH, path});
    if (!python.Started()) {
        problem = "python3 did not start";
        return std::nullopt;
    }
    const Outcome parsed = python.Finish();
    if (parsed.status != 0) {
        problem = parsed.err;
        return std::nullopt;
    }
    std::vector<Flat> answers;
    for (const std::string& line : Lines(parsed.out)) {
        const std::size_t colon = line.find(':');
        const std::size_t equals = line.find('=');
        const std::size_t number = std::stoul(line.substr(0, colon));
        answers.resize(std::max(answers.size(), number + 1));
        answers[number][line.substr(colon + 1, equals - colon - 1)] = line.substr(equals + 1);
    }
    return answers;
}

// The one answer of `text`, or nothing as above (also when there are several).
inline std::optional<Flat> ParsedAnswer(const std::string& text, std::string& problem) {
    auto answers = ParsedAnswers(text, problem);
    if (answers && answers->size() != 1) {
        problem = "one line expected, not " + std::to_string(answers->size());
        return std::nullopt;
    }
    return answers ? std::optional<Flat>(answers->front()) : std::nullopt;
}

// The answers of a vrqctl run; fails the test (and gives none) when they are
// not valid JSON of the schema's shape.
inline std::vector<Flat> CheckedAnswers(const Outcome& run) {
    std::string problem;
    const auto answers = ParsedAnswers(run.out, problem);
    EXPECT_TRUE(answers.has_value()) << problem << "\nin: " << run.out;
    return answers.value_or(std::vector<Flat>{});
}

// A text as a flat answer holds a string value: in JSON's quotes.
inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace clitest
