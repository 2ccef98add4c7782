/*
 * Brings SIGTERM, SIGHUP and SIGINT into the event loop through a pipe. The handler writes each
 * signal's number as one byte, and a notifier on the read end runs ReadPipe, which calls the
 * callback once per byte. The pipe ends and the previous handlers live in file globals, so only
 * one object may exist at a time.
 */
#include "app/SessionSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include "common/Errors.h"

namespace velnor {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the write end is what the signal handler sees.
int g_readFd = -1;
volatile std::sig_atomic_t g_writeFd = -1;
std::array<struct sigaction, kSignals.size()> g_previous{};

extern "C" void OnSessionSignal(int signalNumber) {
  // write may change errno, and the interrupted code may be about to read it.
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pipe means the loop already has signals to read; dropping this
  // one loses nothing, since every one of them closes the window.
  [[maybe_unused]] const ssize_t written = write(g_writeFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

SessionSignals::SessionSignals(Callback callback, QObject* parent)
    : QObject(parent), callback_(std::move(callback)) {
  if (g_readFd >= 0) throw VelnorError("session signals are already watched");
  int fds[2];
  // Without O_NONBLOCK, the handler could block on a full pipe, and ReadPipe's drain would never
  // end.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw VelnorError("cannot create the signal pipe");
  g_readFd = fds[0];
  g_writeFd = fds[1];

  notifier_ = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionSignals::ReadPipe);

  struct sigaction action {};
  action.sa_handler = OnSessionSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls elsewhere resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

SessionSignals::~SessionSignals() {
  // The old handlers go back before the pipe closes, so a late signal never writes to a closed
  // descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  delete notifier_;
  close(g_writeFd);
  close(g_readFd);
  g_writeFd = -1;
  g_readFd = -1;
}

void SessionSignals::ReadPipe() {
  unsigned char buffer[16];
  for (;;) {
    const ssize_t count = read(g_readFd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // EAGAIN on the empty pipe, or end of file, ends the drain.
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      if (callback_) callback_(buffer[i]);
    }
  }
}

}  // namespace velnor
