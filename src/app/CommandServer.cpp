#include "app/CommandServer.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace velnor {

namespace {

// How soon a command that had to wait for a running shot is tried again.
constexpr int kRetryMs = 50;
// How soon the listening socket is watched again after accept found no
// descriptor, when no connection of ours closes first.
constexpr int kResumeMs = 1000;
// The most clients held open at once. A quarter of the descriptor limit at
// most, so that a burst of clients leaves descriptors for the shots
// themselves (the file, the display, the portal's picture).
constexpr std::size_t kMaxConnections = 32;

std::size_t DefaultMaxConnections() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMaxConnections;
  }
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 4), 1, kMaxConnections);
}

// Whether the client has closed its end: its answer could go nowhere, so
// its command is not carried out. A client that only shut down its sending
// side (a script's "echo capture | socat ...") still waits for the answer.
bool ClientHasGone(int fd) {
  pollfd wait{fd, 0, 0};
  return poll(&wait, 1, 0) > 0 && (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

struct CommandServer::Connection {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QTimer* deadline = nullptr;
  std::string request;
  // A connection is often dropped from its own notifier's or timer's signal,
  // so those go later, once the signal has returned.
  ~Connection() {
    if (notifier != nullptr) {
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    if (deadline != nullptr) {
      deadline->stop();
      deadline->deleteLater();
    }
    if (fd >= 0) close(fd);
  }
};

CommandServer::CommandServer(Handler handler, QObject* parent, std::size_t maxConnections)
    : QObject(parent),
      handler_(std::move(handler)),
      retry_(new QTimer(this)),
      resume_(new QTimer(this)),
      maxConnections_(maxConnections > 0 ? maxConnections : DefaultMaxConnections()) {
  retry_->setSingleShot(true);
  retry_->setInterval(kRetryMs);
  connect(retry_, &QTimer::timeout, this, [this] { RunQueue(); });
  resume_->setSingleShot(true);
  resume_->setInterval(kResumeMs);
  connect(resume_, &QTimer::timeout, this, [this] {
    outOfDescriptors_ = false;
    UpdateListening();
  });
}

CommandServer::~CommandServer() {
  queue_.clear();
  connections_.clear();
}

bool CommandServer::Listen(const std::string& path, std::string* why) {
  if (!socket_.Listen(path, why)) return false;
  listening_ = new QSocketNotifier(socket_.Descriptor(), QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, [this] { AcceptWaiting(); });
  return true;
}

void CommandServer::UpdateListening() {
  if (listening_ == nullptr) return;
  listening_->setEnabled(!outOfDescriptors_ && connections_.size() < maxConnections_);
}

void CommandServer::AcceptWaiting() {
  while (connections_.size() < maxConnections_) {
    const int fd = socket_.AcceptOwnUser();
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The client stays queued, and the socket stays readable: watched
        // now, it would wake the loop again at once, for ever.
        outOfDescriptors_ = true;
        resume_->start();
      }
      break;
    }
    auto connection = std::make_unique<Connection>();
    Connection* raw = connection.get();
    raw->fd = fd;
    raw->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
    raw->deadline = new QTimer(this);
    raw->deadline->setSingleShot(true);
    connect(raw->deadline, &QTimer::timeout, this, [this, raw] { Drop(raw); });
    raw->deadline->start(kRequestTimeoutMs);
    connections_.push_back(std::move(connection));
  }
  UpdateListening();
}

void CommandServer::ReadFrom(Connection* connection) {
  char buffer[kMaxCommandLine + 1];
  ssize_t got = 0;
  do {
    got = recv(connection->fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (got <= 0) {
    Drop(connection);  // gone before the line was complete
    return;
  }
  connection->request.append(buffer, static_cast<std::size_t>(got));
  const std::size_t end = connection->request.find('\n');
  if (end == std::string::npos) {
    if (connection->request.size() > kMaxCommandLine) Drop(connection);
    return;
  }
  connection->request.erase(end);
  connection->notifier->setEnabled(false);
  connection->deadline->stop();
  queue_.push_back(connection);
  RunQueue();
}

// One command at a time: a capture lets events run while it works, and a
// command that arrives meanwhile waits in the queue instead of starting a
// second shot inside the first.
void CommandServer::RunQueue() {
  if (running_) return;
  while (!queue_.empty()) {
    Connection* connection = queue_.front();
    if (ClientHasGone(connection->fd)) {
      Drop(connection);  // nobody waits for the answer: a shot would surprise
      continue;
    }
    running_ = true;
    std::optional<CommandReply> reply;
    try {
      reply = handler_(connection->request);
    } catch (...) {
      running_ = false;
      throw;  // the program's error handler takes it
    }
    running_ = false;
    if (!reply) {
      retry_->start();
      return;
    }
    queue_.pop_front();
    const std::string bytes = FormatReply(reply->ok, reply->text);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t sent =
          send(connection->fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) break;  // the client has gone; the command was carried out
      done += static_cast<std::size_t>(sent);
    }
    Drop(connection);
  }
}

void CommandServer::Drop(Connection* connection) {
  queue_.remove(connection);
  connections_.remove_if(
      [connection](const std::unique_ptr<Connection>& held) { return held.get() == connection; });
  // A descriptor and a place have come free for a waiting client.
  outOfDescriptors_ = false;
  UpdateListening();
}

}  // namespace velnor
