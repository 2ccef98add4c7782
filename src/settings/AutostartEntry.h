#pragma once
// The desktop's autostart entry that starts the program at login:
// $XDG_CONFIG_HOME/autostart/<application id>.desktop. The entry that
// earlier versions wrote as VelnorTool.desktop goes when this one is
// written or removed.

#include <string>
#include <string_view>

namespace velnor {

// The entry's full path; empty when the user has no configuration folder.
std::string AutostartEntryPath();

// `path` as one quoted argument of an Exec line, with the value escaping of
// desktop entry files applied on top, ready to follow "Exec=".
std::string QuoteDesktopExec(std::string_view path);

// The whole entry for the executable `exeName`.
std::string AutostartEntryText(std::string_view exeName);

// Writes the entry. A configuration folder that cannot be created or
// written is skipped silently; a failed write of the entry itself throws
// EAutostartWriteError.
void WriteAutostartEntry(std::string_view exeName);

// Removes the entry; one that is not there is no error.
void RemoveAutostartEntry();

}  // namespace velnor
