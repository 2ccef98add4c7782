#pragma once
// The language of the texts the command-line programs print, English or
// Japanese. Those programs load no toolkit, so each keeps its few texts in a
// table of both languages; this is the one place that reads the user's
// choice from the locale and fills a text's arguments in.

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

enum class UserLanguage { English, Japanese };

// The language of the user's messages, for the windows and the command
// lines alike: the first of LANGUAGE's entries that names English or
// Japanese (English when it names neither), unless the locale (LC_ALL,
// LC_MESSAGES, LANG, the first one set) is C or POSIX, which ignores
// LANGUAGE as gettext does; otherwise the locale's own language. English
// unless something says Japanese.
UserLanguage UserLanguageFromEnvironment(const std::function<const char*(const char*)>& lookup =
                                             [](const char* name) { return std::getenv(name); });

// `pattern` with "%1" to "%9" replaced by the arguments (missing ones by
// nothing).
std::string FillText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace velnor
