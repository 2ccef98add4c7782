#include "program/FatalError.h"

#include "common/ShownPath.h"
#include "common/SystemReason.h"
#include "program/DialogTexts.h"
#include "settings/SettingsErrors.h"

namespace velnor {

namespace {

// What an error of the settings file adds: which line the log gives it, and
// "FILE: REASON". Empty detail for any other error.
struct SettingsFileProblem {
  DialogText logText = DialogText::SettingsNotSaved;
  std::string detail;
};

SettingsFileProblem SettingsFileProblemOf(const std::exception_ptr& error, UserLanguage language) {
  SettingsFileProblem problem;
  try {
    std::rethrow_exception(error);
  } catch (const ESettingsReadError& caught) {
    // A file refused for its kind (a folder, a pipe) has no system reason.
    const std::string reason = caught.SystemError != 0
                                   ? SystemReason(caught.SystemError, language)
                                   : DialogTextOf(DialogText::NotARegularFile, language);
    problem.logText = DialogText::SettingsNotRead;
    problem.detail = ShownPath(caught.Path) + ": " + reason;
  } catch (const ESettingsWriteError& caught) {
    const std::string reason =
        caught.SystemError != 0 ? SystemReason(caught.SystemError, language) : caught.Reason;
    problem.detail = ShownPath(caught.Path) + (reason.empty() ? "" : ": " + reason);
  } catch (...) {
  }
  return problem;
}

// The settings file and the reason for the settings file's errors, the
// error's own words otherwise.
std::string LogDetail(const std::exception_ptr& error, UserLanguage language) {
  const SettingsFileProblem problem = SettingsFileProblemOf(error, language);
  if (!problem.detail.empty()) return problem.detail;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

FatalErrorReport ReportFatalError(const std::exception_ptr& error, UserLanguage windowLanguage,
                                  UserLanguage language) {
  FatalErrorReport report;
  report.boxText = DialogTextOf(DialogText::FatalError, windowLanguage);
  const SettingsFileProblem problem = SettingsFileProblemOf(error, language);
  if (problem.detail.empty()) {
    report.logLine = LogDetail(error, language);
  } else {
    report.boxText += "\n" + problem.detail;
    report.logLine = DialogTextOf(problem.logText, language, {problem.detail});
  }
  return report;
}

std::string EndingWithoutSavingLine(const std::exception_ptr& error, UserLanguage language) {
  return DialogTextOf(DialogText::EndingWithoutSaving, language, {LogDetail(error, language)});
}

std::string SettingsNotSavedLine(const std::exception_ptr& error, UserLanguage language) {
  return DialogTextOf(DialogText::SettingsNotSaved, language, {LogDetail(error, language)});
}

}  // namespace velnor
