#pragma once

#include <string>
#include <string_view>
#include <vector>

// The application's string table: every user-visible text is looked up by its
// resource id, so no text is written twice in the code.

// The text of string resource `id`, or nullptr when the table has no such id.
const char* FindString(int id);

// The text of string resource `id`; the empty text when the id has no resource.
std::string LoadString(int id);

// Replaces every "%1" with `arg1` and every "%2" with `arg2` in `pattern`.
std::string FormatText(std::string_view pattern, std::string_view arg1, std::string_view arg2 = {});

// LoadString(id) with "%1" (and "%2") filled in.
std::string FormatString(int id, std::string_view arg1, std::string_view arg2 = {});

// Ids that more than one entry of the table claims (a mistake: the table's
// test keeps it empty).
std::vector<int> DuplicateStringIds();
