#include "app/VelnorApplication.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/WarningBox.h"
#include "common/UserLanguage.h"
#include "program/DialogTexts.h"
#include "program/FatalError.h"
#include "program/ResidentMode.h"
#include "ui/TFMain.h"
#include "ui/UiLanguage.h"

namespace velnor {

namespace {

VelnorApplication* g_application = nullptr;

void PrintLine(const std::string& text) {
  std::fprintf(stderr, "velnortool: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

VelnorApplication::VelnorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  g_application = this;
  // Registered after the toolkit's start, so that it runs before the
  // toolkit's own statics are torn down.
  static const bool registered = std::atexit(&VelnorApplication::SaveAtExit) == 0;
  (void)registered;
}

VelnorApplication::~VelnorApplication() {
  if (g_application == this) g_application = nullptr;
}

void VelnorApplication::SaveAtExit() {
  VelnorApplication* app = g_application;
  // A normal end has destroyed the application object (or closed the main
  // form, which saved) before the exit handlers run.
  if (app == nullptr || !app->saveAtExit_ || app->mainForm_ == nullptr || app->closed_ ||
      app->terminating_) {
    return;
  }
  // The form's state belongs to the user-interface thread; an exit from any
  // other thread leaves it alone.
  if (QThread::currentThread() != app->thread()) return;
  app->terminating_ = true;
  try {
    app->saveAtExit_();
  } catch (...) {
    PrintLine(SettingsNotSavedLine(std::current_exception(), UserLanguageFromEnvironment()));
  }
}

QString VelnorApplication::FatalErrorText() {
  return QString::fromStdString(DialogTextOf(DialogText::FatalError, InstalledUserLanguage()));
}

bool VelnorApplication::notify(QObject* receiver, QEvent* event) {
  if (terminating_ && receiver == mainForm_ && event->type() == QEvent::Close) {
    // After a fatal error the close query must not run: it would save
    // settings that may be what caused the error.
    event->ignore();
    return true;
  }
  try {
    const bool result = QApplication::notify(receiver, event);
    if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted() &&
        !terminating_) {
      // The close query has run and saved: the program ends. quit() leaves
      // every running event loop, modal ones included.
      closed_ = true;
      QCoreApplication::quit();
    }
    return result;
  } catch (...) {
    if (endingSession_) {
      EndSessionAfterError(std::current_exception());
    } else {
      ApplicationEventsException(std::current_exception());
    }
    return false;
  }
}

void VelnorApplication::StopShots() {
  // No hotkey or timer tick may start a shot while the program ends (a
  // message box lets events through).
  ResidentMode* resident = Resident();
  if (resident != nullptr) resident->StopShots();
}

ResidentMode* VelnorApplication::Resident() const {
  TFMain* form = qobject_cast<TFMain*>(mainForm_);
  return form != nullptr && form->Resident != nullptr ? &form->Resident->Mode() : nullptr;
}

void VelnorApplication::HideTrayIcon() const {
  ResidentMode* resident = Resident();
  if (resident != nullptr) resident->HideTrayIcon();
}

void VelnorApplication::ApplicationEventsException(const std::exception_ptr& error) {
  // The message is the same fixed text for every error; one with the
  // settings file adds which file and why on a line of its own, and says
  // the same on stderr.
  if (reporting_ || terminating_) return;
  reporting_ = true;
  terminating_ = true;
  StopShots();
  const FatalErrorReport report =
      ReportFatalError(error, InstalledUserLanguage(), UserLanguageFromEnvironment());
  PrintLine(report.logLine);
  ShowTopmostWarning(mainForm_, QString::fromStdString(report.boxText));
  HideTrayIcon();
  reporting_ = false;
  // Ends every running event loop; when none runs yet (the error came from the
  // form's creation), the program start sees Terminating() instead.
  QCoreApplication::exit(kErrorExitCode);
}

void VelnorApplication::EndSession() {
  if (terminating_) {
    QCoreApplication::exit(kErrorExitCode);
    return;
  }
  // Once the main form has closed, the loop is ending already; a second
  // signal must not run the close query (and the save) again.
  if (mainForm_ != nullptr && !closed_) {
    endingSession_ = true;
    mainForm_->close();
    endingSession_ = false;
  }
}

void VelnorApplication::EndSessionAfterError(const std::exception_ptr& error) {
  if (terminating_) return;
  terminating_ = true;
  StopShots();
  PrintLine(EndingWithoutSavingLine(error, UserLanguageFromEnvironment()));
  HideTrayIcon();
  QCoreApplication::exit(kErrorExitCode);
}

}  // namespace velnor
