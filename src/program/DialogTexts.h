#pragma once
// The words both editions show outside the settings window, in English or in
// Japanese: the warnings' title, the start guard, the folder picker and the
// end after an error. Qt's translation keeps only the Linux edition's own
// texts.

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
  // The log lines of an end whose save failed, at the session's end and
  // after an error or an exit; "%1" is the settings file and the reason.
  EndingWithoutSaving,
  SettingsNotSaved,
  SettingsNotRead,
  // The reason for a settings file that is no regular file.
  NotARegularFile,
};

// "%1" in a text stands for the first of `args`.
std::string DialogTextOf(DialogText text, UserLanguage language,
                         const std::vector<std::string>& args = {});

}  // namespace velnor
