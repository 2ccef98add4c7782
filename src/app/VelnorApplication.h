#pragma once
// The application object: ends the event loop when the main form closes, and
// is the program-wide error handler for every exception that escapes an
// event handler or slot.

#include <QApplication>

#include <exception>
#include <functional>
#include <utility>

#include "program/FatalError.h"

namespace velnor {

class ResidentMode;

class VelnorApplication final : public QApplication {
  Q_OBJECT

 public:
  VelnorApplication(int& argc, char** argv);
  ~VelnorApplication() override;

  // Hands every exception that escapes event delivery to
  // ApplicationEventsException, and ends the event loop once the main
  // form has accepted a close.
  bool notify(QObject* receiver, QEvent* event) override;

  // The window whose close ends the program and that owns the error message.
  // When it is the program's TFMain, the error handler also stops its shots
  // and removes its tray icon.
  void SetMainForm(QWidget* form) {
    mainForm_ = form;
    closed_ = false;
  }

  // The save the main form's close query makes, for an end that never
  // reaches the close: when the display connection breaks (the X server
  // went away, or a logout took the display first), the toolkit ends the
  // process with exit() from inside its event loop. While the main form is
  // open (hidden in the tray too) that exit runs `save` first, as the close
  // would have; it must need no window and no display. After a fatal error
  // nothing is saved, as always.
  void SetSaveAtUnexpectedExit(std::function<void()> save) { saveAtExit_ = std::move(save); }

  // The program-wide error handler: the fixed top-most message, then the end
  // of the program without the main form's close query, so nothing is saved.
  // A settings file that cannot be read or saved adds its path and the
  // system's reason on a line of their own, also written to stderr.
  // Captures stop while the message is up. An error that arrives while the
  // message is already up is dropped.
  void ApplicationEventsException(const std::exception_ptr& error);

  // The user's session ends (signal or session manager): the main form is
  // closed the normal way, which saves. Nobody may be there to answer a
  // message, so an error in that close (a save that fails) goes to stderr
  // and the program ends at once with kErrorExitCode. After a fatal error
  // the program is already ending, and only the event loops are left.
  void EndSession();

  // True once ApplicationEventsException has run: the program is to end
  // without saving, with ExitCode().
  bool Terminating() const { return terminating_; }
  static constexpr int kErrorExitCode = kFatalExitCode;

  // The text of the program-wide error message.
  static QString FatalErrorText();

 private:
  // Stops every shot: the program is ending.
  void StopShots();
  // The main form's resident mode, or null before the form exists.
  ResidentMode* Resident() const;
  void HideTrayIcon() const;
  // Registered with std::atexit: runs saveAtExit_ when the process ends
  // while the main form is open.
  static void SaveAtExit();
  // An error in the close a session end asked for: stderr, then the end.
  void EndSessionAfterError(const std::exception_ptr& error);

  std::function<void()> saveAtExit_;
  QWidget* mainForm_ = nullptr;
  bool terminating_ = false;
  bool endingSession_ = false;  // inside the close EndSession asked for
  bool reporting_ = false;
  bool closed_ = false;  // the main form has accepted a close
};

}  // namespace velnor
