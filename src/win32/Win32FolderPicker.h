#pragma once
// The folder picker: the shell's folder tree with OK and Cancel, from which
// the user chooses the output folder. One object serves the whole run, so
// that each showing opens at the folder last chosen (the desktop at first).

#include <optional>
#include <string>

#include "common/UserLanguage.h"

namespace velnor {

class Win32FolderPicker {
 public:
  explicit Win32FolderPicker(UserLanguage language) : language_(language) {}

  // Shows the picker modally over `owner` (an HWND, or null). OK gives the
  // chosen folder in the program's spelling (UTF-8, "/"); Cancel and the
  // close box give nothing. Escape does nothing.
  std::optional<std::string> Pick(void* owner);

 private:
  UserLanguage language_;
  std::wstring lastChosen_;  // the system's spelling, empty before the first OK
};

}  // namespace velnor
