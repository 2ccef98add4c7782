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

#include "app/CommandChannel.h"
#include "app/ProgramCommands.h"
#include "common/SystemReason.h"
#include "common/WideText.h"
#include "platform/win32/Win32ScreenSource.h"
#include "program/ControlId.h"
#include "program/ResidentMode.h"
#include "program/SettingsWindow.h"
#include "settings/SettingsErrors.h"
#include "win32/CommandArguments.h"
#include "win32/SingleInstance.h"
#include "win32/UnexpectedError.h"
#include "win32/Win32CommandServer.h"
#include "win32/Win32DialogTexts.h"
#include "win32/Win32ResidentFrontEnd.h"
#include "win32/Win32SettingsWindow.h"
#include "win32/Win32WindowFrontEnd.h"

namespace velnor {

namespace {

constexpr int kErrorExitCode = 1;

// Resident mode is made before the settings window's rules, which need it
// in turn: resident mode reaches the rules through this.
class RulesLink final : public WindowLink {
 public:
  SettingsWindow* rules = nullptr;

  bool CursorOptionOn() const override { return rules->CursorOptionOn(); }
  bool IntervalShotsOn() const override { return rules->IntervalShotsOn(); }
  bool ActiveWindowShotsOn() const override { return rules->ActiveWindowShotsOn(); }
  void SetCursorOption(bool on) override { rules->SetCursorOption(on); }
  void SetIntervalShots(bool on) override { rules->SetIntervalShots(on); }
  void SaveSettings() override { rules->SaveSettings(); }
  void StoreCount() override { rules->StoreCount(); }
};

// For an error with the settings file: "PATH: REASON" (the path as Windows
// users read it); empty for any other.
std::string SettingsFileDetail(const std::exception_ptr& error, UserLanguage language) {
  try {
    std::rethrow_exception(error);
  } catch (const ESettingsReadError& caught) {
    return ShownPath(caught.Path) + (caught.SystemError != 0
                                         ? ": " + SystemReason(caught.SystemError, language)
                                         : std::string());
  } catch (const ESettingsWriteError& caught) {
    const std::string reason =
        caught.SystemError != 0 ? SystemReason(caught.SystemError, language) : caught.Reason;
    return ShownPath(caught.Path) + (reason.empty() ? "" : ": " + reason);
  } catch (...) {
  }
  return {};
}

std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
  }
  return "unknown error";
}

// The whole program once it runs: the parts, and what the settings
// window's frame does on close, at the session's end and on a restore.
class Program {
 public:
  Program(HINSTANCE instance, UserLanguage language)
      : language_(language),
        window_(instance, language),
        windowFront_(window_),
        residentFront_(window_.Handle(ControlId::Form), instance, language),
        resident_(screen_, residentFront_, link_, language),
        rules_(windowFront_, resident_) {
    residentFront_.Attach(resident_);
    // The tray tells a failed shot in the words the capture command uses.
    residentFront_.FailureLine = [language](const CaptureJob& job) {
      return ShotFailureLine(language, job);
    };
    link_.rules = &rules_;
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
      CentreOnScreen();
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
    if (got < 0 || terminating_) return kErrorExitCode;
    return static_cast<int>(message.wParam);
  }

  void End() { resident_.HideTrayIcon(); }

 private:
  HWND Form() const { return window_.Handle(ControlId::Form); }

  void CentreOnScreen() {
    RECT frame;
    GetWindowRect(Form(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(Form(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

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
      const std::exception_ptr error = std::current_exception();
      std::string detail = SettingsFileDetail(error, language_);
      if (detail.empty()) detail = ErrorText(error);
      residentFront_.PrintLogLine(
          DialogTextOf(DialogText::EndingWithoutSaving, language_, {detail}));
    }
    resident_.HideTrayIcon();
    DestroyWindow(Form());
    PostQuitMessage(terminating_ ? kErrorExitCode : 0);
  }

  // An error nothing else handled: no more shots, the fixed message (with
  // the settings file and the reason where the error is the file's), and
  // the program ends with the error's exit code. The close's save does not
  // run after it: the settings may be what caused the error.
  void Fatal(const std::exception_ptr& error) {
    if (terminating_) return;
    terminating_ = true;
    resident_.StopShots();
    std::string text = DialogTextOf(DialogText::FatalError, language_);
    const std::string detail = SettingsFileDetail(error, language_);
    if (!detail.empty()) text += "\n" + detail;
    residentFront_.PrintLogLine(detail.empty() ? ErrorText(error) : detail);
    const std::wstring title = WideFromUtf8(DialogTextOf(DialogText::WarningTitle, language_));
    MessageBoxW(IsWindowVisible(Form()) != FALSE ? Form() : nullptr, WideFromUtf8(text).c_str(),
                title.c_str(), MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    resident_.HideTrayIcon();
    PostQuitMessage(kErrorExitCode);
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
  RulesLink link_;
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
    return kErrorExitCode;
  }
  // Commands from later starts are served from here on. Without a channel
  // (the pipe's name held by someone else) the program runs on, and the
  // commands say that no copy runs.
  Win32CommandServer commands([&program](const std::string& command) {
    return RunProgramCommand(program.Resident(), command);
  });
  std::string why;
  if (!commands.Listen(CommandPipeName(), &why)) {
    program.LogLine(why);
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
    return velnor::kErrorExitCode;
  }
}
