#include "command/CommandChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "command/InstanceLock.h"
#include "common/FileDescriptor.h"
#include "common/SystemReason.h"

namespace velnor {

namespace {

void SetWhy(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A folder where no other user can put, move or remove a name: our own (or
// root's) and writable by nobody else, or a sticky one such as /tmp, where a
// name can only be taken before us, which the callers detect.
bool FolderIsPrivate(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string CommandSocketPath(const std::string& lockPath) {
  if (lockPath.empty()) return {};  // no folder for the lock: none for the socket
  static const std::string kLockSuffix = ".lock";
  std::string path = lockPath;
  if (path.size() >= kLockSuffix.size() &&
      path.compare(path.size() - kLockSuffix.size(), kLockSuffix.size(), kLockSuffix) == 0) {
    path.erase(path.size() - kLockSuffix.size());
  }
  return path + ".sock";
}

std::string CommandSocketPath() { return CommandSocketPath(InstanceLock::DefaultPath()); }

CommandSocket::~CommandSocket() {
  if (fd_ < 0) return;
  close(fd_);
  // Removed only while the name is still the socket this object made.
  struct stat info {};
  if (lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    unlink(path_.c_str());
  }
}

bool CommandSocket::Listen(const std::string& path, std::string* why) {
  if (fd_ >= 0) return true;
  sockaddr_un address{};
  if (!MakeAddress(path, address)) {
    SetWhy(why, "the socket path is too long: " + path);
    return false;
  }
  if (!FolderIsPrivate(FolderOf(path))) {
    SetWhy(why, "the folder " + FolderOf(path) + " is open to other users");
    return false;
  }
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) {
    // The lock is ours, so a socket of ours at the name belongs to a copy
    // that has ended. Anything else is not ours to remove.
    if (!S_ISSOCK(existing.st_mode) || existing.st_uid != geteuid()) {
      SetWhy(why, path + " is in the way and not an old socket of ours");
      return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      SetWhy(why, "cannot remove the old socket " + path);
      return false;
    }
  }

  FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) {
    SetWhy(why, "cannot make a socket");
    return false;
  }
  // Owner-only from the moment the name exists; the peer's user is checked
  // on every connection as well.
  const mode_t oldMask = umask(0177);
  const int bound = bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(oldMask);
  if (bound != 0) {
    SetWhy(why, "cannot bind " + path + ": " + SystemReason(errno, UserLanguage::English));
    return false;
  }
  struct stat mine {};
  if (lstat(path.c_str(), &mine) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd.Get(), 8) != 0) {
    SetWhy(why, "cannot listen on " + path);
    unlink(path.c_str());
    return false;
  }
  path_ = path;
  device_ = mine.st_dev;
  inode_ = mine.st_ino;
  fd_ = fd.Release();
  return true;
}

int CommandSocket::AcceptOwnUser() const {
  if (fd_ < 0) return -1;
  for (;;) {
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    if (PeerIsSameUser(connection)) return connection;
    close(connection);
  }
}

bool PeerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) {
    return false;
  }
  return peer.uid == geteuid();
}

namespace {

CommandResult Failure(CommandMessage message, std::vector<std::string> args = {},
                      int systemError = 0) {
  CommandResult result;
  result.failure = message;
  result.failureArgs = std::move(args);
  result.systemError = systemError;
  return result;
}

}  // namespace

CommandResult SendCommand(const std::string& path, const std::string& command, int timeoutMs) {
  CommandResult result;
  if (path.empty()) {
    // Without a folder for the lock no copy can be serving commands.
    result.outcome = CommandResult::Outcome::NotRunning;
    return result;
  }
  sockaddr_un address{};
  if (!MakeAddress(path, address)) return Failure(CommandMessage::SocketPathTooLong, {path});
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    result.outcome = CommandResult::Outcome::NotRunning;
    return result;
  }
  // Only a socket of our own, in a folder nobody else controls, can be the
  // running copy of this user; whoever else answered could hand back any path.
  if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid() || !FolderIsPrivate(FolderOf(path))) {
    return Failure(CommandMessage::NotOurSocket, {path});
  }
  FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return Failure(CommandMessage::CannotMakeSocket, {}, errno);
  // A running copy that holds all the clients it takes leaves the next ones
  // queued; connect waits for a place in that queue no longer than for the
  // answer.
  const timeval connectWait{static_cast<time_t>(timeoutMs / 1000),
                            static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
  setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &connectWait, sizeof connectWait);
  int connected = 0;
  do {
    connected = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) {
    if (errno == ECONNREFUSED || errno == ENOENT) {
      // The socket file of a copy that has ended.
      result.outcome = CommandResult::Outcome::NotRunning;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS) {
      return Failure(CommandMessage::NoAnswer);
    } else {
      return Failure(CommandMessage::CannotReach, {}, errno);
    }
    return result;
  }
  if (!PeerIsSameUser(fd.Get())) return Failure(CommandMessage::OtherUser, {path});
  if (!WriteAll(fd.Get(), command + "\n")) return Failure(CommandMessage::NotTaken, {}, errno);

  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Failure(CommandMessage::NoAnswer);
    pollfd wait{fd.Get(), POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline check above ends the wait
    char buffer[4096];
    const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(CommandMessage::BrokeOff, {}, errno);
    if (got == 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  return ResultFromReply(reply);
}

}  // namespace velnor
