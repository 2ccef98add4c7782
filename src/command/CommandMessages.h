#pragma once
// What `velnortool` prints on the terminal, in English or in Japanese: the
// commands' replies, and the few lines the resident program leaves in the
// session's log. The commands run before the toolkit and without a display,
// and the log lines also when the toolkit is going away, so these texts live
// in one table here instead of the windows' translation.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

// "%1" stands for the first argument given to CommandText. Usage takes the
// commands' options (%1) and their lines (%2) from the table of commands
// (UsageText in CommandLine.h fills them in).
enum class CommandMessage {
  Usage,
  UnknownArgument,
  OneCommandAtATime,
  TryHelp,
  NotRunning,
  SocketPathTooLong,
  NotOurSocket,
  CannotMakeSocket,
  CannotReach,
  OtherUser,
  NotTaken,
  NoAnswer,
  BrokeOff,
  Refused,
  SettingsWindowOpen,
  NoSaveFormat,
  UnknownCommand,
  // The resident program's own lines on standard error.
  RunningWithoutLock,
  LockUnsafe,
  // The start finds no display to open.
  NoDisplaySet,
  CannotOpenDisplay,
};

std::string CommandText(UserLanguage language, CommandMessage message,
                        const std::vector<std::string>& args = {});

// One line "velnortool: <text>" on standard error in the user's language,
// `detail` standing for "%1". Calls nothing of the toolkit, so it may run
// from an exit handler.
void PrintLogLine(CommandMessage message, const std::string& detail);

}  // namespace velnor
