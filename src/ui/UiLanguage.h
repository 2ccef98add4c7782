#pragma once
// The language the windows and messages speak. The Japanese texts in the
// code are the source texts; every other locale gets the English
// translation, embedded in the program.

#include <QTranslator>

#include <functional>
#include <memory>

#include "common/UserLanguage.h"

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

// The language of the translation installed in the application: English
// when the English translation is installed, else Japanese, the source
// texts' language. The settings window speaks it, its texts coming from the
// table of its controls in both languages.
UiLanguage InstalledUiLanguage();
// The same, for the texts of the tables of both languages in the core.
UserLanguage InstalledUserLanguage();

// Installs the translation the user's locale asks for, owned by `app`.
// Called once at program start, before the first window is made.
void InstallUiTranslation(QCoreApplication& app);

}  // namespace velnor
