#pragma once

#include "dialog_template.h"

#include <functional>

// The value of an environment variable, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The language the command menu's template is taken in: Japanese when the
// message locale - LC_ALL, else LC_MESSAGES, else LANG, the first that is set
// and not empty - starts with "ja"; English otherwise.
TemplateLanguage TemplateLanguageFromEnvironment(const EnvironmentLookup& lookup);

// The same for the process's own environment.
TemplateLanguage SystemTemplateLanguage();
