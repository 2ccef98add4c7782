#pragma once
// The command form of VelnorTOOL.exe (`VelnorTOOL.exe --capture` and the
// others): the same words and exit statuses as on Linux. The program is a
// window program without a console of its own, so its lines go to the files
// or pipes its output was redirected to, else to the console of the program
// that started it, if any.

#include <string>

#include "common/UserLanguage.h"

namespace velnor {

// Whether the process's arguments ask for a command, help or the version
// (or are wrong) rather than for the program itself.
bool HasCommandArguments();
bool HasCommandArguments(const std::wstring& commandLine);

// Carries the process's command line out and returns the exit status for
// WinMain to return.
int RunCommandArguments();
// The same for `commandLine` (a whole command line, the program's name
// first), talking to the pipe `pipeName` and printing in `language`.
int RunCommandArguments(const std::wstring& commandLine, const std::string& pipeName,
                        UserLanguage language);

}  // namespace velnor
