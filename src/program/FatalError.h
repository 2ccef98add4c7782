#pragma once
// What the program says when an error ends it, the same in both editions:
// the error that nothing else handled (a box with the fixed message, and a
// log line), and a save that failed at the session's end or at an exit (a
// log line only, as nobody waits for a box then). An error of the settings
// file names the file and the system's reason; any other error's own words
// go to the log.

#include <exception>
#include <string>

#include "common/UserLanguage.h"

namespace velnor {

// The exit status of a program that an error ended.
constexpr int kFatalExitCode = 1;

struct FatalErrorReport {
  // The box: the fixed message, and for the settings file's errors "FILE:
  // REASON" on a line of its own.
  std::string boxText;
  // For stderr (the debugger's log on Windows), without the program's name.
  std::string logLine;
};

// The fixed message in `windowLanguage`, the windows' language; the detail
// and the log line in `language`, the user's messages' (the two agree but
// where a test sets them apart).
FatalErrorReport ReportFatalError(const std::exception_ptr& error, UserLanguage windowLanguage,
                                  UserLanguage language);

// The log line of a save that failed when the user's session ended: the
// program ends without saving.
std::string EndingWithoutSavingLine(const std::exception_ptr& error, UserLanguage language);

// The log line of a save that failed as the process exited.
std::string SettingsNotSavedLine(const std::exception_ptr& error, UserLanguage language);

}  // namespace velnor
