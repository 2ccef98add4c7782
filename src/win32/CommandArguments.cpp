#include "win32/CommandArguments.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "common/WideText.h"

namespace velnor {

namespace {

CommandLine ParseWide(const std::wstring& commandLine) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(commandLine.c_str(), &count);
  if (words != nullptr) {
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
  }
  return ParseCommandLine(args);
}

// A handle the program's output was redirected to: a file or a pipe. A
// console handle inherited by a window program cannot be written before the
// console is attached.
bool IsRedirected(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Windows' line ends, for the console and for files alike.
std::string WithWindowsLineEnds(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

class Output {
 public:
  Output()
      : redirectedOut_(GetStdHandle(STD_OUTPUT_HANDLE)),
        redirectedErr_(GetStdHandle(STD_ERROR_HANDLE)) {
    if (!IsRedirected(redirectedOut_)) redirectedOut_ = nullptr;
    if (!IsRedirected(redirectedErr_)) redirectedErr_ = nullptr;
  }
  ~Output() {
    if (console_ != INVALID_HANDLE_VALUE) CloseHandle(console_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // False when the text was meant for somewhere and did not get there.
  bool Write(bool error, const std::string& text) {
    if (text.empty()) return true;
    const std::string lines = WithWindowsLineEnds(text);
    HANDLE target = error ? redirectedErr_ : redirectedOut_;
    if (target == nullptr) {
      target = Console();
      if (target == INVALID_HANDLE_VALUE) return true;  // nowhere to show it: the status says it
    }
    DWORD mode = 0;
    if (GetConsoleMode(target, &mode)) {
      // The console's own characters, so that Japanese shows on any code page.
      const std::wstring wide = WideFromUtf8(lines);
      DWORD written = 0;
      return WriteConsoleW(target, wide.data(), static_cast<DWORD>(wide.size()), &written,
                           nullptr) != FALSE &&
             written == wide.size();
    }
    // UTF-8 to files and pipes, as the program writes every text.
    DWORD written = 0;
    return WriteFile(target, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) !=
               FALSE &&
           written == lines.size();
  }

 private:
  // The console of the program that started this one (a command prompt),
  // when there is one.
  HANDLE Console() {
    if (!consoleTried_) {
      consoleTried_ = true;
      if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
      }
    }
    return console_;
  }

  HANDLE redirectedOut_;
  HANDLE redirectedErr_;
  HANDLE console_ = INVALID_HANDLE_VALUE;
  bool consoleTried_ = false;
};

}  // namespace

bool HasCommandArguments(const std::wstring& commandLine) {
  return ParseWide(commandLine).action != CommandLine::Action::Start;
}

bool HasCommandArguments() { return HasCommandArguments(GetCommandLineW()); }

int RunCommandArguments(const std::wstring& commandLine, const std::string& pipeName,
                        UserLanguage language) {
  const CommandOutcome outcome = CarryOutCommandLine(ParseWide(commandLine), pipeName, language);
  Output output;
  output.Write(true, outcome.err);
  // Like on Linux, a path or a text that could not be printed is a failure
  // the caller must see.
  return output.Write(false, outcome.out) ? outcome.status : kCommandFailed;
}

int RunCommandArguments() {
  return RunCommandArguments(GetCommandLineW(), CommandPipeName(), UserUiLanguage());
}

}  // namespace velnor
