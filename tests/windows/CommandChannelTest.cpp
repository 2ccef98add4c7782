// The command channel of the Windows program under Wine: the running copy's
// pipe server with its handler on the window thread, the client that
// `VelnorTOOL.exe --capture` uses, and the command form's printed lines and
// exit statuses.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/Win32CommandServer.h"
#include "common/WideText.h"
#include "win32/CommandArguments.h"

namespace velnor {
namespace {

// A Japanese path as the running copy answers it: UTF-8 all the way.
const std::string kJapanesePath = "C:/Users/利用者/画面 キャプチャ/2026年12月17日.png";

std::string TestPipeName() {
  static int count = 0;
  return "\\\\.\\pipe\\velnor-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++count);
}

// Runs the window thread's messages (where the server's handler runs) until
// `ready` says so.
template <typename Ready>
void PumpUntil(Ready ready) {
  while (!ready()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

template <typename T>
T PumpFor(std::future<T>& result) {
  PumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return result.get();
}

std::future<CommandResult> Send(const std::string& pipe, const std::string& command) {
  return std::async(std::launch::async,
                    [pipe, command] { return SendCommand(pipe, command, 20000); });
}

// A client that writes `bytes` as they are and returns what came back
// before the server closed the pipe.
std::future<std::string> SendRaw(const std::string& pipe, const std::string& bytes) {
  return std::async(std::launch::async, [pipe, bytes] {
    const HANDLE handle = CreateFileW(WideFromUtf8(pipe).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::string("(no pipe)");
    DWORD done = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    std::string reply;
    char buffer[256];
    while (ReadFile(handle, buffer, sizeof buffer, &done, nullptr) && done > 0) {
      reply.append(buffer, done);
    }
    CloseHandle(handle);
    return reply;
  });
}

// The reply words and texts come through whole, and the handler runs on the
// thread that made the server (the program's window thread, where resident
// mode lives), with the word alone.
TEST(CommandPipe, AnswersEachCommandOnTheWindowThread) {
  const std::string pipe = TestPipeName();
  const DWORD windowThread = GetCurrentThreadId();
  std::vector<std::string> seen;
  bool onWindowThread = true;
  Win32CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    seen.push_back(command);
    onWindowThread = onWindowThread && GetCurrentThreadId() == windowThread;
    if (command == "capture") return CommandReply{true, kJapanesePath};
    if (command == "capture-window") {
      return CommandReply{false, ErrorReply(kReplyCannotCreate, "13 " + kJapanesePath)};
    }
    if (command == "quit") return CommandReply{true, {}};
    return CommandReply{false, ErrorReply(kReplyUnknownCommand, command)};
  });
  std::string why;
  ASSERT_TRUE(server.Listen(pipe, &why)) << why;

  const struct {
    const char* command;
    bool ok;
    std::string text;
  } cases[] = {
      {"capture", true, kJapanesePath},
      {"capture-window", false, "cannot-create 13 " + kJapanesePath},
      {"quit", true, ""},
      {"selfie", false, "unknown-command selfie"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.command);
    auto answer = Send(pipe, row.command);
    const CommandResult result = PumpFor(answer);
    ASSERT_EQ(result.outcome, CommandResult::Outcome::Replied);
    EXPECT_EQ(result.ok, row.ok);
    EXPECT_EQ(result.text, row.text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"capture", "capture-window", "quit", "selfie"}));
  EXPECT_TRUE(onWindowThread);
}

// A command that meets a running shot is handed over again until it is
// taken, and a command that came meanwhile waits its turn behind it.
TEST(CommandPipe, BusyCommandIsRetriedAndKeepsItsPlace) {
  const std::string pipe = TestPipeName();
  std::vector<std::string> seen;
  int busyLeft = 3;
  std::future<CommandResult> second;
  Win32CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    seen.push_back(command);
    if (command == "capture" && busyLeft > 0) {
      if (busyLeft-- == 3) second = Send(pipe, "settings");
      return std::nullopt;
    }
    return CommandReply{true, command == "capture" ? kJapanesePath : std::string()};
  });
  ASSERT_TRUE(server.Listen(pipe));
  auto first = Send(pipe, "capture");
  const CommandResult firstResult = PumpFor(first);
  EXPECT_TRUE(firstResult.ok);
  EXPECT_EQ(firstResult.text, kJapanesePath);
  ASSERT_TRUE(second.valid());
  EXPECT_TRUE(PumpFor(second).ok);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"capture", "capture", "capture", "capture", "settings"}));
}

// Idle clients (connected, saying nothing) hold only their own places: a
// command that comes after twenty of them is answered at once, not after
// each idle one has run out its five seconds in turn; a place freed by an
// idle client serves the next one.
TEST(CommandPipe, IdleClientsHoldUpNobody) {
  const std::string pipe = TestPipeName();
  Win32CommandServer server([](const std::string& command) -> std::optional<CommandReply> {
    return CommandReply{true, command};
  });
  ASSERT_TRUE(server.Listen(pipe));
  std::vector<HANDLE> idle;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(WaitNamedPipeW(WideFromUtf8(pipe).c_str(), 5000));
    const HANDLE client = CreateFileW(WideFromUtf8(pipe).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    idle.push_back(client);
  }
  // Well within the first idle client's five seconds.
  auto answer =
      std::async(std::launch::async, [pipe] { return SendCommand(pipe, "settings", 3000); });
  const CommandResult result = PumpFor(answer);
  EXPECT_EQ(result.outcome, CommandResult::Outcome::Replied);
  EXPECT_EQ(result.text, "settings");
  for (const HANDLE client : idle) CloseHandle(client);
}

// A request longer than any command, without its line's end, is dropped
// unanswered and never reaches the handler; the longest line that is
// allowed does, and the pipe serves the next client after either.
TEST(CommandPipe, DropsAnOverlongLine) {
  const std::string pipe = TestPipeName();
  std::vector<std::string> seen;
  Win32CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    seen.push_back(command);
    return CommandReply{true, {}};
  });
  ASSERT_TRUE(server.Listen(pipe));
  const std::string longest(kMaxCommandLine, 'a');
  const struct {
    std::string bytes;
    std::string reply;
  } cases[] = {
      {longest + "a\n", ""},
      {longest + "\n", "ok "},
      {std::string(3 * kMaxCommandLine, 'b'), ""},
      {"quit\nmore", "ok "},
  };
  for (const auto& row : cases) {
    auto reply = SendRaw(pipe, row.bytes);
    EXPECT_EQ(PumpFor(reply), row.reply) << row.bytes;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{longest, "quit"}));
}

TEST(CommandPipe, NothingListeningIsNotRunning) {
  const CommandResult result = SendCommand(TestPipeName(), "capture", 5000);
  EXPECT_EQ(result.outcome, CommandResult::Outcome::NotRunning);
}

// A pipe of the name that someone made first is never served on: the
// program then runs without a channel.
TEST(CommandPipe, PipeMadeFirstByAnotherIsNotServed) {
  const std::string pipe = TestPipeName();
  const HANDLE squatter =
      CreateNamedPipeW(WideFromUtf8(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                       PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  bool called = false;
  Win32CommandServer server([&](const std::string&) -> std::optional<CommandReply> {
    called = true;
    return CommandReply{true, {}};
  });
  std::string why;
  EXPECT_FALSE(server.Listen(pipe, &why));
  EXPECT_NE(why.find(pipe), std::string::npos) << why;
  EXPECT_FALSE(server.TriesAgain());
  CloseHandle(squatter);
  EXPECT_FALSE(called);
}

// Asked to try again, the server takes the name once its squatter has let
// it go, and serves from then on; commands meanwhile never reach it.
TEST(CommandPipe, ATakenNameIsServedOnceItIsFree) {
  const std::string pipe = TestPipeName();
  const HANDLE squatter =
      CreateNamedPipeW(WideFromUtf8(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                       PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  std::vector<std::string> seen;
  Win32CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    seen.push_back(command);
    return CommandReply{true, command};
  });
  std::string why;
  EXPECT_FALSE(server.Listen(pipe, &why, 100));
  EXPECT_TRUE(server.TriesAgain());
  CloseHandle(squatter);
  // Until the retry has made the pipe, nothing listens.
  CommandResult result;
  for (int attempt = 0; attempt < 200; ++attempt) {
    auto answer = Send(pipe, "settings");
    result = PumpFor(answer);
    if (result.outcome == CommandResult::Outcome::Replied) break;
    Sleep(50);
  }
  EXPECT_EQ(result.outcome, CommandResult::Outcome::Replied);
  EXPECT_EQ(result.text, "settings");
  EXPECT_EQ(seen, std::vector<std::string>{"settings"});
}

// The server goes while a client is connected and has sent nothing: its
// thread ends and the client sees the pipe close.
TEST(CommandPipe, StopsWithAClientHalfWay) {
  const std::string pipe = TestPipeName();
  HANDLE client = INVALID_HANDLE_VALUE;
  {
    Win32CommandServer server([](const std::string&) -> std::optional<CommandReply> {
      return CommandReply{true, {}};
    });
    ASSERT_TRUE(server.Listen(pipe));
    client = CreateFileW(WideFromUtf8(pipe).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
  }
  char byte = 0;
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(client, &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 0u);
  CloseHandle(client);
  // The name has gone with the server.
  EXPECT_EQ(SendCommand(pipe, "quit", 5000).outcome, CommandResult::Outcome::NotRunning);
}

// Each user and logon session has a pipe of its own.
TEST(CommandPipe, NameIsTheUsersAndTheSessions) {
  DWORD session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
  const std::string sid = OwnUserSid();
  ASSERT_EQ(sid.rfind("S-1-", 0), 0u) << sid;
  EXPECT_EQ(CommandPipeName(), "\\\\.\\pipe\\VelnorTOOL-" + sid + "-" + std::to_string(session));
}

TEST(CommandForm, TellsCommandsFromAStart) {
  const struct {
    const wchar_t* commandLine;
    bool command;
  } cases[] = {
      {L"VelnorTOOL.exe", false},
      {L"\"C:\\Program Files\\VelnorTOOL\\VelnorTOOL.exe\"", false},
      {L"\"C:\\Program Files\\VelnorTOOL\\VelnorTOOL.exe\" --capture", true},
      {L"VelnorTOOL.exe --help", true},
      {L"VelnorTOOL.exe --unknown", true},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(HasCommandArguments(row.commandLine), row.command) << Utf8FromWide(row.commandLine);
  }
}

std::string ReadWhole(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

struct ChildRun {
  DWORD status = 0xFFFF;
  std::string out;
  std::string err;
};

// Runs the command form as a window program of its own (the test's sibling
// command_form_child.exe) with `arguments`, its output redirected to files
// (or, without `redirect`, with no output at all and no console), while
// this thread serves the pipe.
ChildRun RunChild(const std::wstring& arguments, const std::string& pipe, const wchar_t* language,
                  bool redirect) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  const std::wstring outPath = folder + L"command-form-out.txt";
  const std::wstring errPath = folder + L"command-form-err.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
  const HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
  SetEnvironmentVariableW(L"VELNOR_TEST_PIPE", WideFromUtf8(pipe).c_str());
  SetEnvironmentVariableW(L"VELNOR_TEST_LANGUAGE", language);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (redirect) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
  }
  std::wstring command = L"\"" + folder + L"command_form_child.exe\" " + arguments;
  PROCESS_INFORMATION process{};
  ChildRun run;
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, redirect,
                     redirect ? 0 : DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
  CloseHandle(out);
  CloseHandle(err);
  EXPECT_TRUE(started);
  if (!started) return run;
  PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}

// What `VelnorTOOL.exe --...` prints where its output was redirected
// (UTF-8, Windows line ends), and its exit status, with and without a
// running copy to answer.
TEST(CommandForm, PrintsAndEndsAsOnLinux) {
  const std::string pipe = TestPipeName();
  Win32CommandServer server([](const std::string& command) -> std::optional<CommandReply> {
    if (command == "capture") return CommandReply{true, kJapanesePath};
    if (command == "capture-window") return CommandReply{false, ErrorReply(kReplyNoSaveFormat)};
    return CommandReply{true, {}};
  });
  ASSERT_TRUE(server.Listen(pipe));
  const std::string tryHelp = "Try 'VelnorTOOL.exe --help' for more information.\r\n";
  const struct {
    const wchar_t* arguments;
    const wchar_t* language;
    bool running;
    bool redirect;
    DWORD status;
    std::string out;
    std::string err;
  } cases[] = {
      {L"--version", L"en", false, true, 0,
       "VelnorTOOL.exe " VELNOR_VERSION "\r\nAutomatic Screen Velnor\r\n", ""},
      {L"--bogus", L"en", false, true, 2, "",
       "VelnorTOOL.exe: unknown argument '--bogus'\r\n" + tryHelp},
      {L"--撮影", L"ja", false, true, 2, "",
       "VelnorTOOL.exe: 不明な引数 '--撮影'\r\n詳しくは 'VelnorTOOL.exe --help' "
       "を実行してください。\r\n"},
      {L"--capture --quit", L"en", true, true, 2, "",
       "VelnorTOOL.exe: one command at a time\r\n" + tryHelp},
      {L"--capture", L"en", true, true, 0, kJapanesePath + "\r\n", ""},
      {L"--capture-window", L"ja", true, true, 1, "",
       "VelnorTOOL.exe: 保存形式が選ばれていないため、ファイルを保存しませんでした\r\n"},
      {L"--quit", L"en", true, true, 0, "", ""},
      {L"--settings", L"en", false, true, 1, "", "VelnorTOOL.exe: VelnorTOOL is not running\r\n"},
      // No console and no output: the status alone tells.
      {L"--bogus", L"en", false, false, 2, "", ""},
      {L"--capture", L"en", true, false, 0, "", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(Utf8FromWide(row.arguments));
    const ChildRun run =
        RunChild(row.arguments, row.running ? pipe : TestPipeName(), row.language, row.redirect);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
  }
  // The usage, which starts with the commands' list.
  const ChildRun help = RunChild(L"--help", pipe, L"en", true);
  EXPECT_EQ(help.status, 0u);
  EXPECT_EQ(help.out.rfind("usage: VelnorTOOL.exe [--capture", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace velnor
