#pragma once
// Where setting.ini and the user's configuration live.

#include <string>

namespace velnor {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config (the password database's home folder when HOME
// is unset). Empty when none can be found.
std::string UserConfigHome();

// The user's cache folder by the same rule: $XDG_CACHE_HOME, else
// $HOME/.cache. Empty when none can be found.
std::string UserCacheHome();

// The folder `cmake --install` puts the programs into, as configured when
// this program was built; empty when the build did not say.
std::string InstalledBinDir();

// True when `exeDir` belongs to the system rather than to a portable copy:
// `installBinDir` itself, the filesystem root, or anything under /usr/,
// /opt/, /bin/, /sbin/ or /snap/. Such a folder is never a home for
// settings, even when it happens to be writable (as it is for root).
bool IsSystemProgramFolder(const std::string& exeDir, const std::string& installBinDir);

// setting.ini beside the program (ExeDir ends in "/") when that folder is
// a portable one that is writable or already holds the file; otherwise,
// and always for a system folder, the user's VelnorTOOL/setting.ini.
std::string SettingsFilePath(const std::string& exeDir);

// The output folder offered when none is set or the stored one is gone:
// the program's own folder for a portable copy; for a program in a system
// folder (where shots could not be written, or would land among the system's
// programs when run as root) the user's pictures folder (XDG_PICTURES_DIR of
// user-dirs.dirs, else ~/Pictures when it exists), else the home folder.
// Ends in "/"; `exeDir` when no home folder can be found.
std::string DefaultOutputFolder(const std::string& exeDir);

// Creates the folders leading to `filePath` (mode 0700 under the umask).
// Best effort: a failure shows when the file itself is written.
void CreateFoldersFor(const std::string& filePath);

// Tests point the program at a file in their own temporary folder; an
// empty text goes back to the rule above.
void SetSettingsFilePathForTesting(const std::string& path);

}  // namespace velnor
