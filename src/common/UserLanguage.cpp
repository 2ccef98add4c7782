#include "common/UserLanguage.h"

#include <cstddef>

namespace velnor {

namespace {

// "ja", "ja_JP.UTF-8" and "ja_JP@..." are Japanese; "jam" is not.
bool NamesLanguage(std::string_view entry, std::string_view code) {
  return entry.substr(0, code.size()) == code &&
         (entry.size() == code.size() || entry[code.size()] == '_' || entry[code.size()] == '.' ||
          entry[code.size()] == '@');
}

}  // namespace

UserLanguage UserLanguageFromEnvironment(const std::function<const char*(const char*)>& lookup) {
  auto value = [&](const char* name) -> std::string_view {
    const char* text = lookup(name);
    return text != nullptr ? text : "";
  };
  std::string_view locale = value("LC_ALL");
  if (locale.empty()) locale = value("LC_MESSAGES");
  if (locale.empty()) locale = value("LANG");
  const bool plain = locale.empty() || NamesLanguage(locale, "C") ||  // C.UTF-8
                     NamesLanguage(locale, "POSIX");
  if (plain) return UserLanguage::English;
  std::string_view list = value("LANGUAGE");
  if (!list.empty()) {
    // Entries in a language we have no text for are passed over; when none
    // names one of ours, English is the likelier one to be read.
    while (!list.empty()) {
      std::size_t colon = list.find(':');
      std::string_view entry = list.substr(0, colon);
      if (NamesLanguage(entry, "ja")) return UserLanguage::Japanese;
      if (NamesLanguage(entry, "en")) return UserLanguage::English;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return UserLanguage::English;
  }
  return NamesLanguage(locale, "ja") ? UserLanguage::Japanese : UserLanguage::English;
}

std::string FillText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < args.size()) text += args[index];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace velnor
