#pragma once
// Where setting.ini and the user's configuration live.

#include <string>

namespace velnor {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config (the password database's home folder when HOME
// is unset). Empty when none can be found.
std::string UserConfigHome();

// setting.ini beside the program (ExeDir ends in "/") when that folder is
// writable or already holds one, as a portable program has it; otherwise
// the user's VelnorTOOL/setting.ini, for a program installed read-only.
std::string SettingsFilePath(const std::string& exeDir);

// Creates the folders leading to `filePath` (mode 0700 under the umask).
// Best effort: a failure shows when the file itself is written.
void CreateFoldersFor(const std::string& filePath);

// Tests point the program at a file in their own temporary folder; an
// empty text goes back to the rule above.
void SetSettingsFilePathForTesting(const std::string& path);

}  // namespace velnor
