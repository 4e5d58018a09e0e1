/*
 * Joins the string entries of four layers into one table, sorts it by id on first use, and answers
 * lookups by binary search. LoadString and FormatString build on FindString, while FormatText
 * fills the %1 and %2 markers. DuplicateStringIds reads the same sorted table, where equal ids sit
 * next to each other.
 */
#include "string_table.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// Each layer keeps its texts in a file of its own; together they form one
// table, sorted once by id at first use.
constexpr StringEntry kEntries[] = {
#include "strings_app.inc"
#include "strings_core.inc"
#include "strings_panel.inc"
#include "strings_service.inc"
};

const std::vector<StringEntry>& SortedEntries() {
    // As a function-local static, the table is built once even if the first calls run at the same
    // time. stable_sort keeps entries with equal ids in include order.
    static const std::vector<StringEntry> sorted = [] {
        std::vector<StringEntry> entries(std::begin(kEntries), std::end(kEntries));
        std::stable_sort(entries.begin(), entries.end(),
                         [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return entries;
    }();
    return sorted;
}

} // namespace

const char* FindString(int id) {
    const auto& entries = SortedEntries();
    // lower_bound finds the first entry whose id is not below the key. When an id is duplicated,
    // this is the entry included first.
    const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                        [](const StringEntry& e, int key) { return e.id < key; });
    if (found == entries.end() || found->id != id) {
        return nullptr;
    }
    return found->text;
}

std::string LoadString(int id) {
    const char* text = FindString(id);
    return text ? std::string(text) : std::string();
}

// The pattern "%1 of %2" with "3" and "5" gives "3 of 5". "%3" and a trailing "%" are copied as
// they stand. "%%1" gives "%" followed by arg1, because the first "%" is not followed by a digit.
std::string FormatText(std::string_view pattern, std::string_view arg1, std::string_view arg2) {
    // One pass over the pattern, so an argument that itself contains "%2" is
    // not expanded again.
    std::string result;
    result.reserve(pattern.size() + arg1.size() + arg2.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool marker = pattern[i] == '%' && i + 1 < pattern.size() &&
                            (pattern[i + 1] == '1' || pattern[i + 1] == '2');
        if (marker) {
            result += pattern[i + 1] == '1' ? arg1 : arg2;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

std::vector<int> DuplicateStringIds() {
    std::vector<int> duplicates;
    const auto& entries = SortedEntries();
    // Compares neighbours only, so an id claimed three times appears twice in the result.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].id == entries[i - 1].id) {
            duplicates.push_back(entries[i].id);
        }
    }
    return duplicates;
}

std::string FormatString(int id, std::string_view arg1, std::string_view arg2) {
    return FormatText(LoadString(id), arg1, arg2);
}
