// The Windows program's start: the guard against a second copy, the
// settings window with its rules, resident mode with its tray icon, keys and
// timers, the settings loaded (and the automatic start), then the message
// loop until the settings window closes. The close saves the settings, as
// does the end of the user's session.

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <string>

#include "command/CommandChannel.h"
#include "command/ProgramCommands.h"
#include "command/Win32CommandServer.h"
#include "common/WideText.h"
#include "platform/win32/Win32HotKeySource.h"
#include "platform/win32/Win32ScreenSource.h"
#include "program/ControlId.h"
#include "program/DialogTexts.h"
#include "program/FatalError.h"
#include "program/ResidentMode.h"
#include "program/ResidentTexts.h"
#include "program/SettingsWindow.h"
#include "win32/CommandArguments.h"
#include "win32/SingleInstance.h"
#include "win32/UnexpectedError.h"
#include "win32/Win32ResidentFrontEnd.h"
#include "win32/Win32SettingsWindow.h"
#include "win32/Win32WindowFrontEnd.h"

namespace velnor {

namespace {

// How often a command pipe that another program holds is tried again.
constexpr DWORD kPipeRetryMs = 10000;

// The whole program once it runs: the parts, and what the settings
// window's frame does on close, at the session's end and on a restore.
class Program {
 public:
  Program(HINSTANCE instance, UserLanguage language)
      : language_(language),
        window_(instance, language),
        windowFront_(window_),
        residentFront_(window_.Handle(ControlId::Form), instance, language),
        keys_(instance),
        resident_(screen_, residentFront_, nullptr, &keys_, language),
        rules_(windowFront_, resident_) {
    residentFront_.Attach(resident_);
    resident_.AttachWindow(rules_);
    window_.AttachRules(&rules_);
    SetWindowSubclass(Form(), FrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
    SetUnexpectedErrorHandler([this](const std::exception_ptr& error) { Fatal(error); });
  }

  ~Program() {
    SetUnexpectedErrorHandler(nullptr);
    if (IsWindow(Form()) != FALSE) RemoveWindowSubclass(Form(), FrameProc, 0);
  }

  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ResidentMode& Resident() { return resident_; }
  // A line for the debugger's log: the program has no console.
  void LogLine(const std::string& text) { residentFront_.PrintLogLine(text); }

  // The settings into the window, and the automatic start; then the window
  // shows unless the program went resident. False: the start failed, and
  // the user has been told.
  bool Start() {
    bool showWindow = true;
    try {
      rules_.FormCreate(showWindow);
    } catch (...) {
      Fatal(std::current_exception());
    }
    if (terminating_) return false;
    if (showWindow) {
      ShowWindow(Form(), SW_SHOW);
      SetForegroundWindow(Form());
    }
    return true;
  }

  // Until the settings window closes or an error ends the program.
  int Run() {
    MSG message;
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
      if (window_.TakeDialogKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (got < 0 || terminating_) return kFatalExitCode;
    return static_cast<int>(message.wParam);
  }

  void End() { resident_.HideTrayIcon(); }

 private:
  HWND Form() const { return window_.Handle(ControlId::Form); }

  // The close: shots stop, the settings are saved, and the program ends. A
  // save that fails ends the program through the error's message instead,
  // and the window stays as it was until then.
  void Close() {
    if (terminating_ || closed_) return;
    try {
      resident_.SaveOnClose();
    } catch (...) {
      Fatal(std::current_exception());
      return;
    }
    closed_ = true;
    resident_.HideTrayIcon();
    DestroyWindow(Form());
    PostQuitMessage(0);
  }

  // The user's session ends: the close's save, with no message box (the
  // session would not wait for it); a failure goes to the log and ends the
  // program with the error's exit code.
  void EndSession() {
    if (terminating_ || closed_) return;
    closed_ = true;
    try {
      resident_.SaveOnClose();
    } catch (...) {
      terminating_ = true;
      residentFront_.PrintLogLine(EndingWithoutSavingLine(std::current_exception(), language_));
    }
    resident_.HideTrayIcon();
    DestroyWindow(Form());
    PostQuitMessage(terminating_ ? kFatalExitCode : 0);
  }

  // An error nothing else handled (ReportFatalError): no more shots, the
  // message, and the program ends with the error's exit code. The close's
  // save does not run after it: the settings may be what caused the error.
  void Fatal(const std::exception_ptr& error) {
    if (terminating_) return;
    terminating_ = true;
    resident_.StopShots();
    const FatalErrorReport report = ReportFatalError(error, language_, language_);
    residentFront_.PrintLogLine(report.logLine);
    const std::wstring title = WideFromUtf8(DialogTextOf(DialogText::WarningTitle, language_));
    MessageBoxW(IsWindowVisible(Form()) != FALSE ? Form() : nullptr,
                WideFromUtf8(report.boxText).c_str(), title.c_str(),
                MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    resident_.HideTrayIcon();
    PostQuitMessage(kFatalExitCode);
  }

  LRESULT OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CLOSE:
        Close();
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (wParam != FALSE) EndSession();
        return 0;
      case WM_SIZE:
        // Without a tray the minimised window stands for the icon; its
        // restore is the way back to the settings.
        if (wParam == SIZE_RESTORED && resident_.WaitsMinimised()) resident_.WindowRestored();
        break;
      default:
        break;
    }
    return DefSubclassProc(frame, message, wParam, lParam);
  }

  static LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR self) {
    auto* program = reinterpret_cast<Program*>(self);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(frame, FrameProc, 0);
    return Guarded([&] { return program->OnFrameMessage(frame, message, wParam, lParam); });
  }

  UserLanguage language_;
  Win32ScreenSource screen_;
  Win32SettingsWindow window_;
  Win32WindowFrontEnd windowFront_;
  Win32ResidentFrontEnd residentFront_;
  Win32HotKeySource keys_;
  ResidentMode resident_;
  SettingsWindow rules_;
  bool terminating_ = false;  // an error is ending the program
  bool closed_ = false;       // the close's save has run
};

int RunProgram(HINSTANCE instance) {
  // A command for the running copy: sent, and the program ends with its exit code.
  if (HasCommandArguments()) return RunCommandArguments();

  // Held until the process ends. Without a mutex at all the program runs
  // unguarded rather than not at all.
  SingleInstance guard;
  const UserLanguage language = UserUiLanguage();
  if (guard.TryAcquire() == SingleInstance::Result::Busy) {
    ShowAlreadyRunning(language);
    return 0;
  }

  Program program(instance, language);
  if (!program.Start()) {
    program.End();
    return kFatalExitCode;
  }
  // Commands from later starts are served from here on. Without a channel
  // (the pipe's name held by someone else) the program runs on, and the
  // commands say that no copy runs.
  Win32CommandServer commands([&program](const std::string& command) {
    return RunProgramCommand(program.Resident(), command);
  });
  // A name someone else holds (a squatter) is tried again until it is free;
  // the user hears of it, as commands cannot reach this copy meanwhile.
  std::string why;
  if (!commands.Listen(CommandPipeName(), &why, kPipeRetryMs)) {
    if (commands.TriesAgain()) {
      program.Resident().TellNotice(
          ResidentTextOf(language, ResidentText::CommandPipeTaken, {CommandPipeName()}));
    } else {
      program.LogLine(why);
    }
  }

  const int exitCode = program.Run();
  program.End();
  return exitCode;
}

}  // namespace

}  // namespace velnor

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  try {
    return velnor::RunProgram(instance);
  } catch (...) {
    // An error before the parts could report it (making the windows):
    // nothing can be saved, the program ends.
    return velnor::kFatalExitCode;
  }
}
