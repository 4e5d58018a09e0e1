#pragma once

// The command-line rules that vrqctl, vrq-camsim and the benchmarks share, on
// CLI11: --opt=VALUE and --opt VALUE; "--" ends the options; an option given
// twice is refused unless it was declared repeatable
// (multi_option_policy(CLI::MultiOptionPolicy::TakeAll)); every program keeps
// its own help text. Nothing here prints: the caller says what is wrong, in
// its own name, with its own usage line.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace command_line {

// A parser for the program `name` that follows the rules above.
inline void FollowPolicy(CLI::App& app, const std::string& name) {
    app.name(name);
    app.set_help_flag();
    app.allow_extras();
}

// Adds the option `name` with a value: `check` stores the value into `target`
// and returns what is wrong with it, or the empty text. Values are taken in the
// order given; the first problem lands in `problem` while the parse goes on.
template <typename Target>
CLI::Option* AddValue(CLI::App& app, const std::string& name, Target& target, std::string& problem,
                      std::function<std::string(const std::string& value, Target& target)> check) {
    // CLI11 forgets an option's earlier values when it hands each one over at
    // once, so the option counts them itself.
    auto option = std::make_shared<CLI::Option*>(nullptr);
    auto given = std::make_shared<int>(0);
    const auto take = [&target, &problem, check, option, given](const std::string& value) {
        const bool repeatable =
            (*option)->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
        if (problem.empty()) {
            problem = ++*given > 1 && !repeatable ? (*option)->get_name() + " is given twice"
                                                  : check(value, target);
        }
    };
    *option = app.add_option_function<std::string>(name, take)->trigger_on_parse();
    return *option;
}

namespace detail {

inline std::string OptionGivenTwice(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_multi_option_policy() != CLI::MultiOptionPolicy::TakeAll &&
            option->count() > 1) {
            return option->get_name() + " is given twice";
        }
    }
    return {};
}

// CLI11's words for a missing value or a value given to a switch, in ours.
inline std::string Reworded(const CLI::ParseError& error) {
    const std::string what = error.what();
    const std::string missing = " missing";
    if (const std::size_t colon = what.find(':');
        colon != std::string::npos && what.size() > missing.size() &&
        what.compare(what.size() - missing.size(), missing.size(), missing) == 0) {
        return what.substr(0, colon) + " needs a value";
    }
    if (const std::size_t override = what.find(" was given a disallowed flag override");
        override != std::string::npos) {
        return "--" + what.substr(0, override) + " takes no value";
    }
    return what;
}

} // namespace detail

// Parses argv[1..argc) into the options of `app`. The words that are no
// option go to `rest` in their order: with `stopAtFirstWord`, the first such
// word and everything after it (a command and its own arguments), otherwise
// every such word. Returns what is wrong, or the empty text.
inline std::string Parse(CLI::App& app, int argc, char** argv, bool stopAtFirstWord,
                         std::vector<std::string>& rest) {
    app.prefix_command(stopAtFirstWord);
    for (CLI::Option* option : app.get_options()) {
        if (option->get_multi_option_policy() != CLI::MultiOptionPolicy::TakeAll) {
            option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
            if (option->get_expected_max() == 0) {
                option->disable_flag_override();
            }
        }
    }
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        const std::string twice = detail::OptionGivenTwice(app);
        return twice.empty() ? detail::Reworded(error) : twice;
    }
    rest.clear();
    bool optionsEnded = false;
    for (const std::string& word : app.remaining()) {
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word.front() == '-') {
            return "unknown option '" + word.substr(0, word.find('=')) + "'";
        }
        rest.push_back(word);
        optionsEnded = optionsEnded || stopAtFirstWord;
    }
    return {};
}

} // namespace command_line
