#pragma once

// Names for the cases of parameterised tests. A name is what `ctest -R` and
// `--gtest_filter` pick a case by, so it is made from what the case is about,
// never from its bytes or its place in the table.
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace testnames {

// Letters and digits are kept; every run of anything else becomes one '_'.
inline std::string Identifier(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) {
                name.push_back('_');
            }
            name.push_back(ch);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

// The generator for a case table whose rows carry their own description.
template <auto Field> struct NameFromField {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return Identifier(info.param.*Field);
    }
};

} // namespace testnames
