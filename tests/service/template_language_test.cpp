// Which language the command menu's template is taken in.
#include "template_language.h"
#include "test_names.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace {

// One environment to try: each variable is either unset (nullopt) or set to a string, which may be
// empty, and `expected` is the language the lookup must give for it.
struct EnvironmentCase {
    std::optional<std::string> lcAll, lcMessages, lang;
    TemplateLanguage expected;
};

// The rows expect LC_ALL to outrank LC_MESSAGES and LC_MESSAGES to outrank LANG, with an empty
// value passed over. "ja" and the "ja_JP" values give Japanese. "C", the English locales,
// all-empty and the upper-case "JA_JP" give English.
const EnvironmentCase kCases[] = {
    {std::nullopt, std::nullopt, std::nullopt, TemplateLanguage::English},
    {std::nullopt, std::nullopt, "ja_JP.UTF-8", TemplateLanguage::Japanese},
    {std::nullopt, std::nullopt, "ja", TemplateLanguage::Japanese},
    {std::nullopt, std::nullopt, "en_US.UTF-8", TemplateLanguage::English},
    {std::nullopt, std::nullopt, "C", TemplateLanguage::English},
    {std::nullopt, "ja_JP.eucJP", "en_GB.UTF-8", TemplateLanguage::Japanese},
    {std::nullopt, "en_GB.UTF-8", "ja_JP.UTF-8", TemplateLanguage::English},
    {"ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", TemplateLanguage::Japanese},
    {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", TemplateLanguage::English},
    // Set but empty counts as not set.
    {"", "", "ja_JP.UTF-8", TemplateLanguage::Japanese},
    {"", "en_US.UTF-8", "ja_JP.UTF-8", TemplateLanguage::English},
    {"", "", "", TemplateLanguage::English},
    {std::nullopt, std::nullopt, "JA_JP", TemplateLanguage::English},
};

// gtest calls this to print a failing parameter. It prints the values in LC_ALL, LC_MESSAGES, LANG
// order, quoted, or "unset" for nullopt, so an empty value shows as "" and not as unset.
void PrintTo(const EnvironmentCase& c, std::ostream* out) {
    const auto show = [out](const std::optional<std::string>& value) {
        *out << (value ? '"' + *value + '"' : std::string("unset")) << ' ';
    };
    show(c.lcAll);
    show(c.lcMessages);
    show(c.lang);
}

class LanguageFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageFromEnvironment, FirstNonEmptyVariableDecides) {
    const EnvironmentCase& c = GetParam();
    // Only these three names are in the fake environment, so the lookup answers null for any other
    // name.
    const std::map<std::string, std::optional<std::string>> environment{
        {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    // Stands in for getenv: nullptr for a missing or unset variable, otherwise a pointer into the
    // map's string. That pointer stays valid while `environment` lives, which covers the whole
    // call below.
    const auto lookup = [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found != environment.end() && found->second ? found->second->c_str() : nullptr;
    };
    EXPECT_EQ(TemplateLanguageFromEnvironment(lookup), c.expected);
}

// Gives each row its test name. An empty value becomes "empty", so a set-but-empty variable never
// gets the same name as an unset one.
std::string CaseName(const ::testing::TestParamInfo<EnvironmentCase>& info) {
    const auto show = [](const std::optional<std::string>& value) -> std::string {
        if (!value) {
            return "unset";
        }
        return value->empty() ? "empty" : testnames::Identifier(*value);
    };
    const EnvironmentCase& c = info.param;
    return "LC_ALL_" + show(c.lcAll) + "_LC_MESSAGES_" + show(c.lcMessages) + "_LANG_" +
           show(c.lang);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageFromEnvironment, ::testing::ValuesIn(kCases), CaseName);

// The process's own environment, set for the test and put back afterwards.
class SavedVariable {
public:
    // Keeps the current value, or nullopt if the variable is unset. The destructor puts it back
    // with setenv or removes it with unsetenv, so the process environment ends as it began.
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_value = value;
        }
    }
    ~SavedVariable() {
        if (m_value) {
            setenv(m_name, m_value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // Copying is refused: each copy's destructor would restore the variable again.
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_value;
};

TEST(SystemTemplateLanguage, ReadsTheProcessEnvironment) {
    // Saved before any change and destroyed at the end of the test, so all three variables are
    // restored even when an EXPECT fails.
    const SavedVariable all("LC_ALL"), messages("LC_MESSAGES"), lang("LANG");
    // Clearing the two higher-ranked variables leaves LANG alone to decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemTemplateLanguage(), TemplateLanguage::Japanese);
    // A set LC_ALL outranks the Japanese LANG, so the answer must turn to English.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(SystemTemplateLanguage(), TemplateLanguage::English);
}

} // namespace
