#pragma once
// The local command channel between `velnortool --capture` (and the other
// commands) and the running copy: on Linux a per-user AF_UNIX stream socket
// beside the instance lock, on Windows a named pipe of the user's own in the
// user's session. No toolkit: the client side runs before, and without, any
// display.
//
// One exchange per connection: the client writes one request line (the
// command word and '\n'), the server answers with "ok " or "error " and a
// text, then closes. The text runs to the end of the stream, so a path with
// any byte in it comes through whole. After "ok " it is the written file's
// path, or nothing; after "error " one of the reply words below, and for
// some a space and the detail. The client words the answer in its own user's
// language; scripts that talk to the socket can rely on the words.

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/ShotFailure.h"
#include "command/CommandMessages.h"

namespace velnor {

#ifndef _WIN32
// The socket of the copy that holds the instance lock at `lockPath`: the same
// folder (InstanceLock::RuntimeFolder for the default lock), the lock's name
// with ".sock" for ".lock"; empty when the lock has no path. Kept to this one
// place so that the socket always lives where the lock does.
std::string CommandSocketPath(const std::string& lockPath);
std::string CommandSocketPath();  // beside InstanceLock::DefaultPath()
#else
// The pipe of this user's copy in this logon session, named after the user's
// SID and the session's number, so that every user and session has its own.
std::string CommandPipeName();
// The SID of the user this process runs as ("S-1-5-21-..."), empty when the
// system does not say.
std::string OwnUserSid();
#endif

// Why the running copy did not carry out a command: the first word of the
// text after "error ".
// A capture while the settings window is up.
constexpr std::string_view kReplySettingsWindowOpen = "settings-window-open";
// A capture with no save format chosen: no file was written.
constexpr std::string_view kReplyNoSaveFormat = "no-save-format";
// "cannot-create ERRNO PATH", "cannot-write ERRNO PATH": the file could not
// be made or not written in full; ERRNO is the system's reason as a number
// (0: none given).
constexpr std::string_view kReplyCannotCreate = "cannot-create";
constexpr std::string_view kReplyCannotWrite = "cannot-write";
constexpr std::string_view kReplyOutOfMemory = "out-of-memory";
// "untrusted-picture PATH": the desktop portal's picture file was not this
// user's own single file, and was left alone.
constexpr std::string_view kReplyUntrustedPicture = "untrusted-picture";
// "portal-failed WHY [REASON]": the desktop portal gave no picture; WHY is
// the problem's word (PortalProblemWord), REASON the portal's own.
constexpr std::string_view kReplyPortalFailed = "portal-failed";
// "unusable-name TEXT": the settings' name text cannot be part of a file
// name; TEXT runs to the end.
constexpr std::string_view kReplyUnusableName = "unusable-name";
// "shot-failed REASON": any other failed shot, in the running copy's words.
constexpr std::string_view kReplyShotFailed = "shot-failed";
// "unknown-command WORD": a request this copy does not know.
constexpr std::string_view kReplyUnknownCommand = "unknown-command";

// The text of an "error" answer: the word, and the detail after a space.
std::string ErrorReply(std::string_view word, const std::string& detail = {});

// A failed shot as the text of an "error" answer (cannot-create,
// cannot-write, out-of-memory, untrusted-picture, portal-failed,
// unusable-name or shot-failed, with its detail), and back: nullopt for a text that is no
// failed shot's. Only the channel carries a failure as words; in one process
// it passes as the value.
std::string ShotFailureReply(const ShotFailure& failure);
std::optional<ShotFailure> ShotFailureFromReply(const std::string& text);

// The longest request line the server reads; anything longer is dropped.
constexpr std::size_t kMaxCommandLine = 64;

// A client that has not sent its line by then is dropped.
constexpr int kRequestTimeoutMs = 5000;

// What the running copy answers to one command.
struct CommandReply {
  bool ok = false;
  std::string text;
};

#ifndef _WIN32
// The listening socket of the running copy. Only the holder of the instance
// lock makes one: with the lock held no other copy can be serving, so a socket
// file left at the path by a copy that died is replaced. Anything else at the
// path (another user's file, a non-socket) is left alone, and there is then no
// channel.
class CommandSocket {
 public:
  CommandSocket() = default;
  ~CommandSocket();
  CommandSocket(const CommandSocket&) = delete;
  CommandSocket& operator=(const CommandSocket&) = delete;

  // Binds and listens at `path` (owner-only, in a folder no other user can
  // change). False, with a reason in `why`, when there can be no channel.
  bool Listen(const std::string& path, std::string* why = nullptr);

  // The listening descriptor (non-blocking, close-on-exec), or -1.
  int Descriptor() const { return fd_; }

  // Accepts one waiting connection from this user, non-blocking. -1 when none
  // waits or none can be taken, with errno from accept (EAGAIN: none waits;
  // EMFILE: no descriptor for it); a connection from anybody else is closed
  // unread and skipped.
  int AcceptOwnUser() const;

 private:
  int fd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Whether the process at the other end of a connected socket runs as this
// process's effective user.
bool PeerIsSameUser(int fd);

#endif

// The answer as it goes over the wire, and back.
std::string FormatReply(bool ok, const std::string& text);

struct CommandResult {
  enum class Outcome {
    Replied,     // the running copy answered; see ok and text
    NotRunning,  // nothing listens at the socket
    Failed,      // a socket that is not to be trusted, or a broken exchange
  };
  Outcome outcome = Outcome::Failed;
  bool ok = false;
  std::string text;  // the reply's text
  // Why the exchange failed (Failed): the message, its arguments, and the
  // system's reason (an errno value, 0 for none).
  CommandMessage failure = CommandMessage::Refused;
  std::vector<std::string> failureArgs;
  int systemError = 0;
};

// The result for the bytes a server sent before it closed the connection.
CommandResult ResultFromReply(const std::string& reply);

// Sends one command word to the channel at `path` (the socket's path, or the
// pipe's name on Windows) and waits up to `timeoutMs` for the answer.
CommandResult SendCommand(const std::string& path, const std::string& command, int timeoutMs);

}  // namespace velnor
