#pragma once
// What the one-shot tool says, in English or in Japanese. The tool loads no
// toolkit, so its few texts live in one table here instead of a translation
// catalogue.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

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
  CannotReadFolder,
  CannotPrintPath,
  XWaylandOnly,
  NoScreenSource,
};

std::string ShotText(UserLanguage language, ShotMessage message,
                     const std::vector<std::string>& args = {});

}  // namespace velnor
