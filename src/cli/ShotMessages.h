#pragma once
// What the one-shot tool says, in English or in Japanese. The tool loads no
// toolkit, so its few texts live in one table here instead of a translation
// catalogue.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace velnor {

enum class ShotLanguage { English, Japanese };

// Every text the tool prints besides the help; "%1" and "%2" stand for the
// arguments given to ShotText.
enum class ShotMessage {
  NeedsValue,
  TakesNoValue,
  NeedsInteger,
  BadFormat,
  BadQuality,
  EmptyOutput,
  EmptyDir,
  BadNameMode,
  BadCount,
  UnknownArgument,
  OutputExcludesNaming,
  EmptyName,
  FormatContradictsExtension,
  TryHelp,
  NoDisplaySet,
  CannotOpenDisplay,
  CannotCreate,
  CannotWrite,
  CannotReadFolder,
  OutOfMemory,
  ShotFailed,
  CannotPrintPath,
};

// The language of the user's messages: the first of LANGUAGE's entries
// that names English or Japanese, unless the locale (LC_ALL, LC_MESSAGES,
// LANG, the first one set) is C or POSIX, which ignores LANGUAGE as gettext
// does; otherwise the locale's own language. English unless something says
// Japanese.
ShotLanguage LanguageFromEnvironment(const std::function<const char*(const char*)>& lookup =
                                         [](const char* name) { return std::getenv(name); });

std::string ShotText(ShotLanguage language, ShotMessage message,
                     const std::vector<std::string>& args = {});

}  // namespace velnor
