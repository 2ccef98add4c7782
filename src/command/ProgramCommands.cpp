/*
 * Turns a command word from the channel into an action of resident mode, looking the word up in
 * the table of commands. Captures report through CaptureReply what the finished job left behind.
 */
#include "command/ProgramCommands.h"

#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/ProgramCommand.h"
#include "common/ShownPath.h"
#include "program/ResidentMode.h"

namespace velnor {

CommandReply CaptureReply(const CaptureJob& job) {
  if (job.LastError.empty()) {
    // No error and no path means the shot ran but nothing was saved; the client words this reply
    // as NoSaveFormat.
    if (job.LastPath.empty()) return {false, ErrorReply(kReplyNoSaveFormat)};
    return {true, ShownPath(job.LastPath)};
  }
  return {false, ShotFailureReply(job.LastShotFailure())};
}

std::optional<CommandReply> RunProgramCommand(ResidentMode& resident, const std::string& command) {
  const std::optional<ProgramCommand> known = ProgramCommandOfWord(command);
  if (!known) return CommandReply{false, ErrorReply(kReplyUnknownCommand, command)};
  switch (*known) {
    case ProgramCommand::Capture:
    case ProgramCommand::CaptureWindow:
      switch (resident.CaptureForCommand(*known == ProgramCommand::CaptureWindow)) {
        case ResidentMode::CommandShot::Refused:
          return CommandReply{false, ErrorReply(kReplySettingsWindowOpen)};
        case ResidentMode::CommandShot::Busy:
          // nullopt asks the server to try the same command again later; the Windows server does
          // so every 50 ms.
          return std::nullopt;
        case ResidentMode::CommandShot::Taken:
          break;
      }
      return CaptureReply(resident.Job());
    case ProgramCommand::Settings:
      resident.ShowSettings();
      return CommandReply{true, {}};
    case ProgramCommand::Quit:
      resident.Quit();
      return CommandReply{true, {}};
  }
  return CommandReply{false, ErrorReply(kReplyUnknownCommand, command)};
}

}  // namespace velnor
