#pragma once
// The words of the Windows edition's start guard and folder picker, in
// English or in Japanese: the same words the Linux edition shows for them.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

enum class DialogText {
  // The title of the program's warnings.
  WarningTitle,
  // A second start while a copy already runs.
  AlreadyRunning,
  // The folder picker's caption, its line above the tree and its cancel
  // button (the system's own words may be in another language).
  FolderPickerTitle,
  FolderPickerPrompt,
  FolderPickerCancel,
  // An error nothing else handled: the program ends after it.
  FatalError,
  // The log line of an end of the session whose save failed.
  EndingWithoutSaving,
};

// "%1" in a text stands for the first of `args`.
std::string DialogTextOf(DialogText text, UserLanguage language,
                         const std::vector<std::string>& args = {});

}  // namespace velnor
