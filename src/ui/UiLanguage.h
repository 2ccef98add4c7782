#pragma once
// The language the windows and messages speak. The Japanese texts in the
// code are the source texts; every other locale gets the English
// translation, embedded in the program.

#include <QTranslator>

#include <functional>
#include <memory>

class QCoreApplication;

namespace velnor {

enum class UiLanguage { Japanese, English };

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The windows' language: the one rule of UserLanguageFromEnvironment.
UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup);

// The English translation from the program's resources; null for Japanese,
// which needs none.
std::unique_ptr<QTranslator> LoadTranslation(UiLanguage language);

// Installs the translation the user's locale asks for, owned by `app`.
// Called once at program start, before the first window is made.
void InstallUiTranslation(QCoreApplication& app);

// The language InstallUiTranslation installed: Japanese until it has
// installed the English translation. Texts shown outside tr() (the tray's)
// follow it.
UiLanguage InstalledUiLanguage();

}  // namespace velnor
