/*
 * Turns a command word into the running copy's action and answer. RunProgramCommand passes
 * captures to ResidentMode, and CaptureReply builds the reply from the finished job. A failure
 * becomes a reply word plus detail, which ErrorReplyText on the client puts into the user's
 * language. ShotFailureLine runs that same path, so the tray and stderr print what the client
 * would.
 */
#include "app/ProgramCommands.h"

#include "app/CommandChannel.h"
#include "app/CommandLine.h"
#include "common/PortalFailure.h"
#include "program/ResidentMode.h"

#ifdef _WIN32
#include "common/WideText.h"
#endif

namespace velnor {

namespace {

// A shot's path as the user reads it in the command's lines and the tray's
// message; on Windows the program's "/" between folders is "\" there.
std::string Shown(const std::string& path) {
#ifdef _WIN32
  return ShownPath(path);
#else
  return path;
#endif
}

// "ERRNO PATH", the detail of cannot-create and cannot-write.
std::string FileDetail(int systemError, const std::string& path) {
  return std::to_string(systemError) + " " + Shown(path);
}

}  // namespace

CommandReply CaptureReply(const CaptureJob& job) {
  if (job.LastError.empty()) {
    // No error and no written path is answered with the no-save-format word alone.
    if (job.LastPath.empty()) return {false, ErrorReply(kReplyNoSaveFormat)};
    return {true, Shown(job.LastPath)};
  }
  const ShotFailure failure = job.SortLastFailure();
  switch (failure.kind) {
    case ShotFailure::Kind::CannotCreate:
      // The detail is "ERRNO PATH": error 13 and path /home/u/a b.png give "13 /home/u/a b.png",
      // and the reader splits only at the first space, so a path with spaces stays whole.
      return {false, ErrorReply(kReplyCannotCreate, FileDetail(failure.systemError, job.LastPath))};
    case ShotFailure::Kind::CannotWrite:
      return {false, ErrorReply(kReplyCannotWrite, FileDetail(failure.systemError, job.LastPath))};
    case ShotFailure::Kind::OutOfMemory:
      return {false, ErrorReply(kReplyOutOfMemory)};
    case ShotFailure::Kind::UntrustedPicture:
      return {false, ErrorReply(kReplyUntrustedPicture, failure.picture)};
    case ShotFailure::Kind::Portal:
      return {false, ErrorReply(kReplyPortalFailed,
                                PortalFailureWords(failure.portal, failure.portalDetail))};
    case ShotFailure::Kind::Other:
      break;
  }
  // The job's own words follow, with the file if one was begun.
  std::string reason = job.LastError;
  // The path is put in front only when the job's message does not already name it. For example,
  // "disk full" with /x.png becomes "/x.png: disk full".
  if (!job.LastPath.empty() && reason.find(job.LastPath) == std::string::npos) {
    reason = Shown(job.LastPath) + ": " + reason;
  }
  return {false, ErrorReply(kReplyShotFailed, reason)};
}

std::string ShotFailureLine(UserLanguage language, const CaptureJob& job) {
  return ErrorReplyText(language, CaptureReply(job).text);
}

std::optional<CommandReply> RunProgramCommand(ResidentMode& resident, const std::string& command) {
  if (command == "capture" || command == "capture-window") {
    switch (resident.CaptureForCommand(command == "capture-window")) {
      case ResidentMode::CommandShot::Refused:
        return CommandReply{false, ErrorReply(kReplySettingsWindowOpen)};
      // nullopt tells the command server to hand the same command over again shortly, once the
      // running shot may have ended.
      case ResidentMode::CommandShot::Busy:
        return std::nullopt;
      case ResidentMode::CommandShot::Taken:
        break;
    }
    return CaptureReply(resident.Job());
  }
  if (command == "settings") {
    resident.ShowSettings();
    return CommandReply{true, {}};
  }
  if (command == "quit") {
    resident.Quit();
    return CommandReply{true, {}};
  }
  // Any other word is answered with unknown-command, echoing the word back to the client.
  return CommandReply{false, ErrorReply(kReplyUnknownCommand, command)};
}

}  // namespace velnor
