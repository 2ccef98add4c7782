#include "app/ProgramCommands.h"

#include "app/CommandChannel.h"
#include "app/CommandLine.h"
#include "ui/ResidentController.h"
#include "ui/TFMain.h"

namespace velnor {

namespace {

// "ERRNO PATH", the detail of cannot-create and cannot-write.
std::string FileDetail(int systemError, const std::string& path) {
  return std::to_string(systemError) + " " + path;
}

}  // namespace

CommandReply CaptureReply(const CaptureJob& job) {
  if (job.LastError.empty()) {
    if (job.LastPath.empty()) return {false, ErrorReply(kReplyNoSaveFormat)};
    return {true, job.LastPath};
  }
  const ShotFailure failure = job.SortLastFailure();
  switch (failure.kind) {
    case ShotFailure::Kind::CannotCreate:
      return {false, ErrorReply(kReplyCannotCreate, FileDetail(failure.systemError, job.LastPath))};
    case ShotFailure::Kind::CannotWrite:
      return {false, ErrorReply(kReplyCannotWrite, FileDetail(failure.systemError, job.LastPath))};
    case ShotFailure::Kind::OutOfMemory:
      return {false, ErrorReply(kReplyOutOfMemory)};
    case ShotFailure::Kind::UntrustedPicture:
      return {false, ErrorReply(kReplyUntrustedPicture, failure.picture)};
    case ShotFailure::Kind::Other:
      break;
  }
  // The job's own words follow, with the file if one was begun.
  std::string reason = job.LastError;
  if (!job.LastPath.empty() && reason.find(job.LastPath) == std::string::npos) {
    reason = job.LastPath + ": " + reason;
  }
  return {false, ErrorReply(kReplyShotFailed, reason)};
}

std::string ShotFailureLine(UserLanguage language, const CaptureJob& job) {
  return ErrorReplyText(language, CaptureReply(job).text);
}

std::optional<CommandReply> RunProgramCommand(TFMain& form, const std::string& command) {
  if (command == "capture" || command == "capture-window") {
    ResidentController& resident = *form.Resident;
    if (!resident.IsResident()) {
      return CommandReply{false, ErrorReply(kReplySettingsWindowOpen)};
    }
    // A shot from a key or the timer lets events run while it works; this
    // one follows it rather than starting inside it.
    if (resident.Job->Capturing) return std::nullopt;
    if (command == "capture") {
      resident.N2Click();
    } else {
      resident.CaptureActiveWindow();
    }
    return CaptureReply(*resident.Job);
  }
  if (command == "settings") {
    form.Resident->N1Click();
    return CommandReply{true, {}};
  }
  if (command == "quit") {
    form.Resident->Exit1Click();
    return CommandReply{true, {}};
  }
  return CommandReply{false, ErrorReply(kReplyUnknownCommand, command)};
}

}  // namespace velnor
