#include "ui/UiLanguage.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>

#include "common/UserLanguage.h"

namespace velnor {

UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  return UserLanguageFromEnvironment(lookup) == UserLanguage::Japanese ? UiLanguage::Japanese
                                                                       : UiLanguage::English;
}

std::unique_ptr<QTranslator> LoadTranslation(UiLanguage language) {
  if (language == UiLanguage::Japanese) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/velnortool_en.qm"))) return nullptr;
  return translator;
}

namespace {

UiLanguage installedLanguage = UiLanguage::Japanese;

}  // namespace

UiLanguage InstalledUiLanguage() { return installedLanguage; }

void InstallUiTranslation(QCoreApplication& app) {
  std::unique_ptr<QTranslator> translator =
      LoadTranslation(LanguageFromEnvironment([](const char* name) { return std::getenv(name); }));
  if (translator == nullptr) return;
  QCoreApplication::installTranslator(translator.get());
  translator.release()->setParent(&app);
  installedLanguage = UiLanguage::English;
}

}  // namespace velnor
