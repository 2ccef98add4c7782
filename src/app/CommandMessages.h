#pragma once
// What `velnortool --capture` and the other commands print, in English or in
// Japanese. The commands run before the toolkit and without a display, so
// their texts live in one table here instead of the windows' translation.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

// "%1" stands for the first argument given to CommandText.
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
  CannotCreate,
  CannotWrite,
  OutOfMemory,
  ShotFailed,
  UnknownCommand,
};

std::string CommandText(UserLanguage language, CommandMessage message,
                        const std::vector<std::string>& args = {});

}  // namespace velnor
