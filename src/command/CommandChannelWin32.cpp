// The client's end of the command channel on Windows: a named pipe that the
// running copy of this user made in this session (see Win32CommandServer).

#include <windows.h>

#include <sddl.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "command/CommandChannel.h"
#include "common/WideText.h"

namespace velnor {

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The token's user as a SID copy, empty when the token cannot be read.
std::vector<unsigned char> TokenUserSid(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const Handle held(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  std::vector<unsigned char> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

// The process at the server end of the pipe runs as this process's user.
// Whoever could not be asked counts as someone else: a pipe made first by
// another user could hand back any path.
bool ServerIsSameUser(HANDLE pipe) {
  ULONG serverId = 0;
  if (!GetNamedPipeServerProcessId(pipe, &serverId)) return false;
  const Handle server(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId));
  if (server == nullptr) return false;
  std::vector<unsigned char> theirs = TokenUserSid(server.get());
  std::vector<unsigned char> ours = TokenUserSid(GetCurrentProcess());
  return !theirs.empty() && !ours.empty() && EqualSid(theirs.data(), ours.data()) != FALSE;
}

CommandResult Failure(CommandMessage message, std::vector<std::string> args = {},
                      DWORD systemError = 0) {
  CommandResult result;
  result.failure = message;
  result.failureArgs = std::move(args);
  result.systemError = systemError == 0 ? 0 : ErrnoFromSystemError(systemError);
  return result;
}

using Clock = std::chrono::steady_clock;

DWORD MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<DWORD>(left);
}

// One overlapped read or write, waited for until `deadline`. False with the
// system's error (WAIT_TIMEOUT when the time ran out).
bool Transfer(HANDLE pipe, bool write, void* bytes, DWORD size, DWORD* done,
              Clock::time_point deadline, DWORD* error) {
  OVERLAPPED overlapped{};
  const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (event == nullptr) {
    *error = GetLastError();
    return false;
  }
  overlapped.hEvent = event.get();
  const BOOL started = write ? WriteFile(pipe, bytes, size, nullptr, &overlapped)
                             : ReadFile(pipe, bytes, size, nullptr, &overlapped);
  if (!started && GetLastError() != ERROR_IO_PENDING) {
    *error = GetLastError();
    return false;
  }
  if (WaitForSingleObject(event.get(), MillisecondsLeft(deadline)) != WAIT_OBJECT_0) {
    CancelIoEx(pipe, &overlapped);
    GetOverlappedResult(pipe, &overlapped, done, TRUE);
    *error = WAIT_TIMEOUT;
    return false;
  }
  if (!GetOverlappedResult(pipe, &overlapped, done, FALSE)) {
    *error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace

std::string OwnUserSid() {
  std::vector<unsigned char> sid = TokenUserSid(GetCurrentProcess());
  if (sid.empty()) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &text)) return {};
  std::string result = Utf8FromWide(text);
  LocalFree(text);
  return result;
}

std::string CommandPipeName() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return "\\\\.\\pipe\\VelnorTOOL-" + OwnUserSid() + "-" + std::to_string(session);
}

CommandResult SendCommand(const std::string& path, const std::string& command, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::wstring name = WideFromUtf8(path);
  Handle pipe;
  for (;;) {
    // Identification only: the server may learn who asks, not act as us.
    pipe.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                           nullptr));
    if (pipe.get() != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      CommandResult result;
      result.outcome = CommandResult::Outcome::NotRunning;
      return result;
    }
    if (error != ERROR_PIPE_BUSY) return Failure(CommandMessage::CannotReach, {}, error);
    // The running copy is serving another client: wait for the pipe's next
    // instance no longer than for the answer.
    const DWORD left = MillisecondsLeft(deadline);
    if (left == 0 || !WaitNamedPipeW(name.c_str(), left)) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) {
        CommandResult result;
        result.outcome = CommandResult::Outcome::NotRunning;
        return result;
      }
      if (MillisecondsLeft(deadline) == 0 || GetLastError() == ERROR_SEM_TIMEOUT) {
        return Failure(CommandMessage::NoAnswer);
      }
    }
  }
  if (!ServerIsSameUser(pipe.get())) return Failure(CommandMessage::OtherUser, {path});

  std::string request = command + "\n";
  DWORD done = 0;
  DWORD error = 0;
  if (!Transfer(pipe.get(), true, request.data(), static_cast<DWORD>(request.size()), &done,
                deadline, &error) ||
      done != request.size()) {
    return error == WAIT_TIMEOUT ? Failure(CommandMessage::NoAnswer)
                                 : Failure(CommandMessage::NotTaken, {}, error);
  }
  // The answer runs until the server closes its end.
  std::string reply;
  for (;;) {
    char buffer[4096];
    done = 0;
    if (!Transfer(pipe.get(), false, buffer, sizeof buffer, &done, deadline, &error)) {
      if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) break;
      if (error == WAIT_TIMEOUT) return Failure(CommandMessage::NoAnswer);
      return Failure(CommandMessage::BrokeOff, {}, error);
    }
    reply.append(buffer, done);
  }
  return ResultFromReply(reply);
}

}  // namespace velnor
