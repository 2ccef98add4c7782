/*
 * Runs the action in a forked child whose file size limit is set, and carries the message of what
 * it threw back through a pipe; the parent reads the pipe to its end before reaping the child, and
 * any exit but a clean zero becomes "(child failed)".
 */
#include "support/FileSizeLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <stdexcept>

namespace velnor::test {

std::string ErrorUnderFileSizeLimit(std::uint64_t limit, const std::function<void()>& action) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string message = "(no error)";
    // Soft and hard limits are both `limit`, so the action cannot raise its own limit.
    const rlimit size{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
      ::_exit(2);
    }
    try {
      action();
    } catch (const std::exception& error) {
      message = error.what();
    } catch (...) {
      message = "(unknown exception)";
    }
    const char* data = message.data();
    std::size_t left = message.size();
    // A short write moves on by what it wrote; a failed one exits with 3.
    while (left > 0) {
      const ssize_t done = ::write(pipeEnds[1], data, left);
      if (done <= 0) ::_exit(3);
      data += done;
      left -= static_cast<std::size_t>(done);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string message;
  char buffer[512];
  ssize_t got;
  // End of file comes only once the child's write end closes, which is why the parent closed its
  // own copy first.
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child failed)";
  return message;
}

}  // namespace velnor::test
