/*
 * Chooses the interface language from the environment and installs the English translation from
 * the resources when the language is not Japanese. InstalledUiLanguage asks the translation that
 * is actually installed, so an English environment whose translation file failed to load still
 * reports Japanese.
 */
#include "ui/UiLanguage.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>

#include "common/UserLanguage.h"
#include "ui/TextContexts.h"

namespace velnor {

UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  return UserLanguageFromEnvironment(lookup) == UserLanguage::Japanese ? UiLanguage::Japanese
                                                                       : UiLanguage::English;
}

std::unique_ptr<QTranslator> LoadTranslation(UiLanguage language) {
  // Japanese texts are the sources and need no translator. A failed load also returns nullptr and
  // leaves the texts in Japanese.
  if (language == UiLanguage::Japanese) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/velnortool_en.qm"))) return nullptr;
  return translator;
}

UserLanguage InstalledUserLanguage() {
  return InstalledUiLanguage() == UiLanguage::English ? UserLanguage::English
                                                      : UserLanguage::Japanese;
}

// With no translator installed, tr returns "ja" itself, which gives Japanese.
UiLanguage InstalledUiLanguage() {
  // Each translation answers this entry with its own language's code.
  return SettingsWindowText::tr("ja", "the language of this translation") == QLatin1String("en")
             ? UiLanguage::English
             : UiLanguage::Japanese;
}

void InstallUiTranslation(QCoreApplication& app) {
  std::unique_ptr<QTranslator> translator =
      LoadTranslation(LanguageFromEnvironment([](const char* name) { return std::getenv(name); }));
  if (translator == nullptr) return;
  QCoreApplication::installTranslator(translator.get());
  // Ownership passes to app through the parent, so the translator lives as long as the
  // application.
  translator.release()->setParent(&app);
}

}  // namespace velnor
