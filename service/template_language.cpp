/*
 * Chooses the command menu's template language from the locale variables, read through an
 * injectable lookup.
 */
#include "template_language.h"

#include <cstdlib>
#include <string_view>

TemplateLanguage TemplateLanguageFromEnvironment(const EnvironmentLookup& lookup) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        if (value != nullptr && *value != '\0') {
            // The first set, non-empty variable decides alone: LC_ALL=C with LANG=ja_JP gives
            // English.
            return std::string_view(value).starts_with("ja") ? TemplateLanguage::Japanese
                                                             : TemplateLanguage::English;
        }
    }
    return TemplateLanguage::English;
}

TemplateLanguage SystemTemplateLanguage() {
    return TemplateLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}
