#pragma once
// The texts of the messages the settings window's rules show, in English
// and in Japanese, so that every front end shows the same words.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

// "%1" stands for the first argument given to WindowText.
enum class WindowMessage {
  NoFolder,
  FolderMissing,
  FolderNotWritable,
  NoNameText,
  NothingOpensAddress,
};

std::string WindowText(UserLanguage language, WindowMessage message,
                       const std::vector<std::string>& args = {});

}  // namespace velnor
