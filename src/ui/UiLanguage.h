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

// The language of the messages as the C library's message catalogues choose
// it: the locale is LC_ALL, else LC_MESSAGES, else LANG; LANGUAGE, a list of
// languages by preference, overrides it unless that locale is C or POSIX.
// Japanese when the first entry naming Japanese or English names Japanese,
// else English.
UiLanguage LanguageFromEnvironment(const EnvironmentLookup& lookup);

// The English translation from the program's resources; null for Japanese,
// which needs none.
std::unique_ptr<QTranslator> LoadTranslation(UiLanguage language);

// Installs the translation the user's locale asks for, owned by `app`.
// Called once at program start, before the first window is made.
void InstallUiTranslation(QCoreApplication& app);

}  // namespace velnor
