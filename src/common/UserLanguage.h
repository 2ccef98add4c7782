#pragma once
// The language of the texts the command-line programs print, English or
// Japanese. Those programs load no toolkit, so each keeps its few texts in a
// table of both languages; this is the one place that reads the user's
// choice (from the locale; on Windows, from the system) and fills a text's
// arguments in.

#include <cstddef>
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

#ifdef _WIN32
// On Windows, for the windows and the command lines alike: Japanese for a
// user whose interface language is Japanese, English otherwise.
UserLanguage UserUiLanguage();
#endif

// One entry of a two-language table of texts. A table lists every value of
// its Message enumeration once, in order, so that a message finds its texts
// by its number; each table checks that with ListsEveryMessage.
template <typename Message>
struct TextPair {
  Message message;
  const char* english;
  const char* japanese;
};

template <typename Message, std::size_t N>
constexpr bool ListsEveryMessage(const TextPair<Message> (&table)[N], Message last) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].message) != i) return false;
  }
  return N == static_cast<std::size_t>(last) + 1;
}

// The message's text in `language`, its arguments filled in.
template <typename Message, std::size_t N>
std::string TableText(const TextPair<Message> (&table)[N], UserLanguage language, Message message,
                      const std::vector<std::string>& args) {
  const TextPair<Message>& texts = table[static_cast<std::size_t>(message)];
  return FillText(language == UserLanguage::Japanese ? texts.japanese : texts.english, args);
}

}  // namespace velnor
