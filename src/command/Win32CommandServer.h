#pragma once
// The running copy's end of the command channel on Windows: a named pipe that
// only this user can open. A thread of its own takes the clients, each one's
// line is read on a thread of the client's own (at most kMaxClients at once,
// so an idle client holds only its own place), and each request goes to the
// handler on the thread that made the server (the program's window thread)
// through a message-only window: one command at a time, in the order their
// lines came.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "command/CommandChannel.h"

namespace velnor {

class Win32CommandServer {
 public:
  // Runs one command word and answers it. nullopt means "not now" (a shot is
  // running): the same command is handed over again shortly.
  using Handler = std::function<std::optional<CommandReply>(const std::string& command)>;

  explicit Win32CommandServer(Handler handler);
  // Stops serving: a client whose answer is ready still gets it.
  ~Win32CommandServer();
  Win32CommandServer(const Win32CommandServer&) = delete;
  Win32CommandServer& operator=(const Win32CommandServer&) = delete;

  // Clients served at once, as the Linux socket holds at most.
  static constexpr long kMaxClients = 32;

  // Makes the pipe `name` (CommandPipeName() for the program) and starts
  // serving it. Call on the thread that runs the message loop. False, with a
  // reason in `why`, when there can be no channel now: above all when the
  // name already exists, made by whoever came first, which is never served
  // on. With `retryMs`, a name that is taken is tried again at that interval
  // from then on, and served as soon as it is free.
  bool Listen(const std::string& name, std::string* why = nullptr, DWORD retryMs = 0);
  // After a Listen that failed: whether the name is being tried again.
  bool TriesAgain() const { return thread_.joinable(); }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Serve(HANDLE first);
  // One client on `pipe`: its line, the handler's answer (in its turn), the
  // answer back.
  void ServeClient(HANDLE pipe);
  // The request in hand through the window thread, retried while the
  // handler says "not now"; the answer, or nothing when the server stops or
  // the client has gone.
  std::optional<CommandReply> RunInTurn(const std::string& request, HANDLE pipe);
  // Waits for `event` or the stop; false on the stop or after `timeoutMs`.
  bool WaitOrStop(HANDLE event, DWORD timeoutMs) const;
  HANDLE MakeInstance(bool first, DWORD* error) const;
  // The first instance of the name, or INVALID_HANDLE_VALUE with the
  // reason in `why` (when given) and whether the name is someone else's.
  HANDLE MakeFirst(std::string* why, bool* taken) const;

  Handler handler_;
  HWND window_ = nullptr;
  HANDLE stop_ = nullptr;      // set when the server goes
  HANDLE answered_ = nullptr;  // set when the window thread has run a request
  HANDLE slots_ = nullptr;     // a semaphore: the clients that may be served at once
  std::wstring name_;
  PSECURITY_DESCRIPTOR security_ = nullptr;
  // The request in hand, and its answer; each side touches them only while
  // the other waits.
  std::string request_;
  std::optional<CommandReply> reply_;
  // Turns at the handler, by ticket in the order the lines came.
  std::mutex turnGuard_;
  std::condition_variable turnChanged_;
  unsigned long nextTicket_ = 0;
  unsigned long serving_ = 0;
  bool stopping_ = false;
  struct Client {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<std::unique_ptr<Client>> clients_;  // the serving thread's alone
  std::thread thread_;
};

}  // namespace velnor
