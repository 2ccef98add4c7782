#include "common/SystemReason.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

namespace velnor {

namespace {

struct LocaleDeleter {
  void operator()(locale_t locale) const { ::freelocale(locale); }
};
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// The locale the user chose for messages, as the C library reads it.
std::string_view UserMessagesLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool IsJapaneseLocale(std::string_view name) {
  return name.substr(0, 2) == "ja" &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

// Japanese messages with UTF-8 characters. The C library hands a translation
// over in the character set of the locale's LC_CTYPE: without it (a program
// that set only LC_MESSAGES) a Japanese text becomes question marks, and a
// ja_JP.eucJP user's text would not be UTF-8 like our lines.
Locale JapaneseLocale() {
  const std::string_view user = UserMessagesLocale();
  const std::string candidates[] = {IsJapaneseLocale(user) ? std::string(user) : std::string(),
                                    "ja_JP.UTF-8"};
  for (const std::string& name : candidates) {
    if (name.empty()) continue;
    Locale messages(::newlocale(LC_MESSAGES_MASK, name.c_str(), nullptr));
    if (!messages) continue;
    for (const char* characters : {"C.UTF-8", "ja_JP.UTF-8"}) {
      // On success the new locale takes the old one's place.
      if (locale_t both = ::newlocale(LC_CTYPE_MASK, characters, messages.get())) {
        (void)messages.release();
        return Locale(both);
      }
    }
  }
  return nullptr;
}

}  // namespace

std::string SystemReason(int errorNumber, UserLanguage language) {
  if (errorNumber == 0) return {};
  Locale locale;
  if (language == UserLanguage::Japanese) locale = JapaneseLocale();
  // The C locale ignores LANGUAGE and translates nothing: English whatever
  // the environment asks for.
  if (!locale) locale.reset(::newlocale(LC_ALL_MASK, "C", nullptr));
  if (!locale) return "error " + std::to_string(errorNumber);
  return ::strerror_l(errorNumber, locale.get());
}

}  // namespace velnor
