#pragma once
// The entry that starts the program at login. On Linux the desktop's
// autostart entry $XDG_CONFIG_HOME/autostart/<application id>.desktop; the
// entry that earlier versions wrote as VelnorTool.desktop goes when this
// one is written or removed. On Windows the value "VelnorTool" under the
// user's own Run key (HKEY_CURRENT_USER, which needs no administrator);
// a value of that name under the machine-wide Run key, where the earlier
// Windows program put it, goes when this one is written or removed and
// the user may change that key.

#include <string>
#include <string_view>

namespace velnor {

// Where the entry lives, for messages and tests: the entry file's full
// path (empty when the user has no configuration folder), or on Windows
// the registry value's full name.
std::string AutostartEntryPath();

// `path` as one quoted argument of an Exec line, with the value escaping of
// desktop entry files applied on top, ready to follow "Exec=".
std::string QuoteDesktopExec(std::string_view path);

// The whole desktop entry for the executable `exeName`.
std::string AutostartEntryText(std::string_view exeName);

// The Run value's command for the executable `exeName` (the program's
// spelling, "/" between folders): the path in the system's spelling,
// quoted as one argument, so that a folder with spaces is not cut.
std::string RunCommandText(std::string_view exeName);

// Writes the entry. Linux: a configuration folder that cannot be created
// or written is skipped silently; a failed write of the entry itself
// throws EAutostartWriteError. Windows: a user's Run key that cannot be
// opened or written throws EAutostartWriteError.
void WriteAutostartEntry(std::string_view exeName);

// Removes the entry; one that is not there, or a machine-wide one the user
// may not change, is no error.
void RemoveAutostartEntry();

}  // namespace velnor
