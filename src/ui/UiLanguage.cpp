#include "ui/UiLanguage.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <string_view>

namespace velnor {

namespace {

// "ja" from "ja_JP.UTF-8", "ja.eucJP" or "ja@cjknarrow".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsCLocale(std::string_view locale) {
  const std::string_view language = LanguagePart(locale);
  return locale.empty() || language == "C" || language == "POSIX";
}

}  // namespace

UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  const auto value = [&lookup](const char* name) {
    const char* text = lookup(name);
    return std::string_view(text != nullptr ? text : "");
  };
  std::string_view locale = value("LC_ALL");
  if (locale.empty()) locale = value("LC_MESSAGES");
  if (locale.empty()) locale = value("LANG");
  // The C locale keeps its messages in the system's own language and, as
  // with the C library, no LANGUAGE list changes that.
  if (IsCLocale(locale)) return UiLanguage::English;

  std::string_view preferences = value("LANGUAGE");
  if (!preferences.empty()) {
    // Entries in a language we have no text for are passed over; when none
    // names one of ours, English is the likelier one to be read.
    while (!preferences.empty()) {
      const std::size_t colon = preferences.find(':');
      const std::string_view language = LanguagePart(preferences.substr(0, colon));
      if (language == "ja") return UiLanguage::Japanese;
      if (language == "en") return UiLanguage::English;
      preferences =
          colon == std::string_view::npos ? std::string_view() : preferences.substr(colon + 1);
    }
    return UiLanguage::English;
  }
  return LanguagePart(locale) == "ja" ? UiLanguage::Japanese : UiLanguage::English;
}

std::unique_ptr<QTranslator> LoadTranslation(UiLanguage language) {
  if (language == UiLanguage::Japanese) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/velnortool_en.qm"))) return nullptr;
  return translator;
}

void InstallUiTranslation(QCoreApplication& app) {
  std::unique_ptr<QTranslator> translator =
      LoadTranslation(LanguageFromEnvironment([](const char* name) { return std::getenv(name); }));
  if (translator == nullptr) return;
  QCoreApplication::installTranslator(translator.get());
  translator.release()->setParent(&app);
}

}  // namespace velnor
