#include "command/ProgramCommands.h"

#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/ProgramCommand.h"
#include "program/ResidentMode.h"

#ifdef _WIN32
#include "common/WideText.h"
#endif

namespace velnor {

namespace {

// A shot's path as the user reads it in the command's lines; on Windows the
// program's "/" between folders is "\" there.
std::string Shown(const std::string& path) {
#ifdef _WIN32
  return ShownPath(path);
#else
  return path;
#endif
}

}  // namespace

CommandReply CaptureReply(const CaptureJob& job) {
  if (job.LastError.empty()) {
    if (job.LastPath.empty()) return {false, ErrorReply(kReplyNoSaveFormat)};
    return {true, Shown(job.LastPath)};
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
