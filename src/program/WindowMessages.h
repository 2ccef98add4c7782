#pragma once
// The texts of the messages the settings window's rules show, in English
// and in Japanese, so that every front end shows the same words.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

// "%1" and "%2" stand for the arguments given to WindowText.
enum class WindowMessage {
  NoFolder,
  FolderMissing,
  FolderNotWritable,
  NoNameText,
  NothingOpensAddress,
  // The saved folder is not there at start (%1), so this session saves
  // into the program's own (%2); the settings keep %1.
  SessionFolder,
};

std::string WindowText(UserLanguage language, WindowMessage message,
                       const std::vector<std::string>& args = {});

}  // namespace velnor
