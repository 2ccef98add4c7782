#include "app/ProgramCommands.h"

#include "ui/ResidentController.h"
#include "ui/TFMain.h"

namespace velnor {

namespace {

CommandReply CaptureResult(const CaptureJob& job) {
  if (!job.LastError.empty()) {
    std::string text = job.LastError;
    if (!job.LastPath.empty() && text.find(job.LastPath) == std::string::npos) {
      text = job.LastPath + ": " + text;
    }
    return {false, text};
  }
  if (job.LastPath.empty()) return {false, "no file was written: no save format is chosen"};
  return {true, job.LastPath};
}

}  // namespace

std::optional<CommandReply> RunProgramCommand(TFMain& form, const std::string& command) {
  if (command == "capture" || command == "capture-window") {
    ResidentController& resident = *form.Resident;
    if (!resident.IsResident()) {
      return CommandReply{false,
                          "the settings window is open; captures work once the start button "
                          "has put the program into the tray"};
    }
    // A shot from a key or the timer lets events run while it works; this
    // one follows it rather than starting inside it.
    if (resident.Job->Capturing) return std::nullopt;
    if (command == "capture") {
      resident.N2Click();
    } else {
      resident.CaptureActiveWindow();
    }
    return CaptureResult(*resident.Job);
  }
  if (command == "settings") {
    form.Resident->N1Click();
    return CommandReply{true, {}};
  }
  if (command == "quit") {
    form.Resident->Exit1Click();
    return CommandReply{true, {}};
  }
  return CommandReply{false, "unknown command '" + command + "'"};
}

}  // namespace velnor
