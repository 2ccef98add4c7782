#include "command/Win32CommandServer.h"

#include <sddl.h>

#include <exception>
#include <utility>

#include "common/WideText.h"

namespace velnor {

namespace {

constexpr wchar_t kWindowClass[] = L"VelnorTOOLCommands";
// Asks the window thread to run the request in hand.
constexpr UINT kRunRequest = WM_APP + 1;
// How soon a command that had to wait for a running shot is tried again.
constexpr DWORD kRetryMs = 50;
// How long an answer that is ready may take to go out.
constexpr DWORD kAnswerMs = 5000;
constexpr DWORD kPipeBuffer = 4096;

// Whether the client has closed its end: its answer could go nowhere, so
// its command is not carried out.
bool ClientHasGone(HANDLE pipe) {
  DWORD waiting = 0;
  return !PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) &&
         GetLastError() != ERROR_MORE_DATA;
}

}  // namespace

Win32CommandServer::Win32CommandServer(Handler handler)
    : handler_(std::move(handler)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      answered_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      slots_(CreateSemaphoreW(nullptr, kMaxClients, kMaxClients, nullptr)) {}

Win32CommandServer::~Win32CommandServer() {
  if (thread_.joinable()) {
    SetEvent(stop_);
    {
      const std::lock_guard<std::mutex> hold(turnGuard_);
      stopping_ = true;
    }
    turnChanged_.notify_all();
    thread_.join();
  }
  if (window_ != nullptr) DestroyWindow(window_);
  if (security_ != nullptr) LocalFree(security_);
  CloseHandle(slots_);
  CloseHandle(answered_);
  CloseHandle(stop_);
}

HANDLE Win32CommandServer::MakeInstance(bool first, DWORD* error) const {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security_, FALSE};
  // The first instance must be a new name: a pipe that someone made before
  // us is theirs, and a client of ours would talk to them.
  const HANDLE pipe = CreateNamedPipeW(
      name_.c_str(),
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, &attributes);
  if (pipe == INVALID_HANDLE_VALUE) *error = GetLastError();
  return pipe;
}

HANDLE Win32CommandServer::MakeFirst(std::string* why, bool* taken) const {
  const std::string name = Utf8FromWide(name_);
  *taken = false;
  const auto fail = [&](const std::string& text, bool isTaken) {
    if (why != nullptr) *why = text;
    *taken = isTaken;
    return INVALID_HANDLE_VALUE;
  };
  const std::string takenText = name + " exists already and is not ours to serve";
  // FILE_FLAG_FIRST_PIPE_INSTANCE alone keeps us off a name that is taken;
  // asking first also catches it where a system lets the flag pass (Wine
  // does), without connecting to whoever holds it.
  if (WaitNamedPipeW(name_.c_str(), 1) || GetLastError() == ERROR_SEM_TIMEOUT ||
      GetLastError() == ERROR_PIPE_BUSY) {
    return fail(takenText, true);
  }
  DWORD error = 0;
  const HANDLE first = MakeInstance(true, &error);
  if (first == INVALID_HANDLE_VALUE) {
    const bool isTaken = error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY;
    return fail(isTaken ? takenText
                        : "cannot make the pipe " + name + " (error " + std::to_string(error) + ")",
                isTaken);
  }
  return first;
}

bool Win32CommandServer::Listen(const std::string& name, std::string* why, DWORD retryMs) {
  const auto fail = [why](const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
  };
  if (thread_.joinable()) return true;
  // This user and the system alone may open the pipe or add instances.
  const std::string sid = OwnUserSid();
  if (sid.empty()) return fail("cannot tell which user this process runs as");
  const std::wstring sddl = L"D:P(A;;GA;;;" + WideFromUtf8(sid) + L")(A;;GA;;;SY)";
  if (security_ == nullptr && !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                  sddl.c_str(), SDDL_REVISION_1, &security_, nullptr)) {
    return fail("cannot make the pipe's security descriptor");
  }
  name_ = WideFromUtf8(name);
  bool taken = false;
  const HANDLE first = MakeFirst(why, &taken);
  if (first == INVALID_HANDLE_VALUE && !(taken && retryMs > 0)) return false;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when a second server registers again
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
    return fail("cannot make the window that receives the commands");
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (first != INVALID_HANDLE_VALUE) {
    thread_ = std::thread([this, first] { Serve(first); });
    return true;
  }
  // The name is someone else's for now: asked again until it is free.
  thread_ = std::thread([this, retryMs] {
    while (!WaitOrStop(stop_, retryMs)) {
      bool stillTaken = false;
      const HANDLE later = MakeFirst(nullptr, &stillTaken);
      if (later != INVALID_HANDLE_VALUE) {
        Serve(later);
        return;
      }
      if (!stillTaken) return;
    }
  });
  return false;
}

LRESULT CALLBACK Win32CommandServer::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  if (message != kRunRequest) return DefWindowProcW(window, message, wParam, lParam);
  auto* server = reinterpret_cast<Win32CommandServer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (server == nullptr) return 0;
  try {
    server->reply_ = server->handler_(server->request_);
  } catch (const std::exception& error) {
    // Nothing may unwind through the system's frames: the client hears why.
    server->reply_ = CommandReply{false, ErrorReply(kReplyShotFailed, error.what())};
  } catch (...) {
    server->reply_ = CommandReply{false, ErrorReply(kReplyShotFailed)};
  }
  SetEvent(server->answered_);
  return 0;
}

bool Win32CommandServer::WaitOrStop(HANDLE event, DWORD timeoutMs) const {
  // The event first: an answer that is ready wins over the stop.
  const HANDLE events[] = {event, stop_};
  return WaitForMultipleObjects(2, events, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

void Win32CommandServer::Serve(HANDLE first) {
  HANDLE current = first;
  const HANDLE ioEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  while (current != INVALID_HANDLE_VALUE) {
    // Clients whose exchange is over leave their place to the next.
    clients_.remove_if([](const std::unique_ptr<Client>& client) {
      if (!client->done) return false;
      client->thread.join();
      return true;
    });
    // At the bound, the next client waits on the pipe until a place is free.
    if (!WaitOrStop(slots_, INFINITE)) break;
    OVERLAPPED overlapped{};
    overlapped.hEvent = ioEvent;
    ResetEvent(ioEvent);
    bool connected = ConnectNamedPipe(current, &overlapped) != FALSE;
    if (!connected) {
      const DWORD error = GetLastError();
      if (error == ERROR_PIPE_CONNECTED) {
        connected = true;
      } else if (error == ERROR_IO_PENDING) {
        if (WaitOrStop(ioEvent, INFINITE)) {
          DWORD unused = 0;
          connected = GetOverlappedResult(current, &overlapped, &unused, FALSE) != FALSE;
        } else {
          CancelIoEx(current, &overlapped);
          DWORD unused = 0;
          GetOverlappedResult(current, &overlapped, &unused, TRUE);
          ReleaseSemaphore(slots_, 1, nullptr);
          break;  // stopped
        }
      }
    }
    // The next instance exists before this one is handed on, so the name
    // never goes away while the program runs: nobody else can take it in
    // between.
    DWORD error = 0;
    const HANDLE next = MakeInstance(false, &error);
    if (connected) {
      auto client = std::make_unique<Client>();
      Client* const raw = client.get();
      raw->thread = std::thread([this, raw, pipe = current] {
        ServeClient(pipe);
        // Closing (not disconnecting) lets the client read what is left of
        // the answer before it sees the end.
        CloseHandle(pipe);
        ReleaseSemaphore(slots_, 1, nullptr);
        raw->done = true;
      });
      clients_.push_back(std::move(client));
    } else {
      CloseHandle(current);
      ReleaseSemaphore(slots_, 1, nullptr);
    }
    current = next;
    if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) break;
  }
  if (current != INVALID_HANDLE_VALUE) CloseHandle(current);
  CloseHandle(ioEvent);
  for (const std::unique_ptr<Client>& client : clients_) client->thread.join();
  clients_.clear();
}

std::optional<CommandReply> Win32CommandServer::RunInTurn(const std::string& request, HANDLE pipe) {
  std::unique_lock<std::mutex> hold(turnGuard_);
  const unsigned long ticket = nextTicket_++;
  turnChanged_.wait(hold, [&] { return stopping_ || serving_ == ticket; });
  const bool stopping = stopping_;
  hold.unlock();
  std::optional<CommandReply> answer;
  while (!stopping) {
    if (ClientHasGone(pipe)) break;  // nobody waits for the answer: a shot would surprise
    request_ = request;
    reply_.reset();
    if (!PostMessageW(window_, kRunRequest, 0, 0) || !WaitOrStop(answered_, INFINITE)) break;
    if (reply_) {
      answer = reply_;
      break;
    }
    if (WaitForSingleObject(stop_, kRetryMs) == WAIT_OBJECT_0) break;
  }
  hold.lock();
  ++serving_;
  hold.unlock();
  turnChanged_.notify_all();
  return answer;
}

void Win32CommandServer::ServeClient(HANDLE pipe) {
  const HANDLE ioEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const auto transfer = [&](bool write, char* bytes, DWORD size, DWORD timeoutMs, DWORD* done) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = ioEvent;
    ResetEvent(ioEvent);
    *done = 0;
    const BOOL started = write ? WriteFile(pipe, bytes, size, nullptr, &overlapped)
                               : ReadFile(pipe, bytes, size, nullptr, &overlapped);
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    // A write goes out even while the server stops; a read ends there.
    const bool finished = write ? WaitForSingleObject(ioEvent, timeoutMs) == WAIT_OBJECT_0
                                : WaitOrStop(ioEvent, timeoutMs);
    if (!finished) CancelIoEx(pipe, &overlapped);
    return GetOverlappedResult(pipe, &overlapped, done, TRUE) != FALSE && finished;
  };

  // The request line: a client that sends more than a command's length
  // without the line's end, or takes too long, is dropped unanswered.
  std::string request;
  const ULONGLONG deadline = GetTickCount64() + kRequestTimeoutMs;
  std::size_t end = std::string::npos;
  while (end == std::string::npos) {
    char buffer[kMaxCommandLine + 1];
    const ULONGLONG now = GetTickCount64();
    DWORD got = 0;
    if (now >= deadline ||
        !transfer(false, buffer, static_cast<DWORD>(sizeof buffer - request.size()),
                  static_cast<DWORD>(deadline - now), &got) ||
        got == 0) {
      CloseHandle(ioEvent);
      return;
    }
    request.append(buffer, got);
    end = request.find('\n');
    if (end == std::string::npos && request.size() > kMaxCommandLine) {
      CloseHandle(ioEvent);
      return;
    }
  }
  request.erase(end);

  if (const std::optional<CommandReply> answer = RunInTurn(request, pipe)) {
    std::string bytes = FormatReply(answer->ok, answer->text);
    DWORD sent = 0;
    transfer(true, bytes.data(), static_cast<DWORD>(bytes.size()), kAnswerMs, &sent);
  }
  CloseHandle(ioEvent);
}

}  // namespace velnor
