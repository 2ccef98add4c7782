#pragma once
// The end of the user's session reaches the program as SIGTERM, SIGHUP or
// SIGINT. The signal handler only writes the signal's number into a pipe; the
// event loop reads it and runs the callback on the user-interface thread, so
// nothing but write(2) ever runs inside the handler.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velnor {

class SessionSignals final : public QObject {
  Q_OBJECT

 public:
  using Callback = std::function<void(int signalNumber)>;

  // Installs the handlers. Only one object may exist at a time; a second one
  // throws VelnorError. Throws VelnorError when the pipe cannot be made.
  explicit SessionSignals(Callback callback, QObject* parent = nullptr);
  // Puts the previous handlers back and closes the pipe.
  ~SessionSignals() override;
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

 private:
  void ReadPipe();

  Callback callback_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velnor
