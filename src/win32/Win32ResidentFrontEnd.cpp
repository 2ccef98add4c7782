#include "win32/Win32ResidentFrontEnd.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "ResourceIds.h"
#include "common/CommandName.h"
#include "common/WideText.h"
#include "program/ResidentMode.h"
#include "program/ResidentTexts.h"
#include "win32/UnexpectedError.h"
#include "win32/WindowDpi.h"

namespace velnor {

namespace {

constexpr wchar_t kWindowClass[] = L"VelnorTOOL.Resident";
constexpr UINT kIconId = 1;

// The timers of the hidden window.
constexpr UINT_PTR kIntervalTimer = 1;
constexpr UINT_PTR kKeyRetryTimer = 2;
constexpr UINT_PTR kTrayWatchTimer = 3;
// How often keys that another program holds are tried again while resident.
constexpr UINT kKeyRetryMs = 3000;
// How often a tray is looked for while the window waits minimised.
constexpr UINT kTrayWatchMs = 2000;
// How long a repaint may take before a shot goes on without it.
constexpr ULONGLONG kRepaintMostMs = 1000;

// Copies `text` into a fixed field of the notification data, cut to fit.
template <std::size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::wmemcpy(field, text.data(), length);
  field[length] = L'\0';
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  // A second front end finds the class there already, which is fine.
  RegisterClassExW(&windowClass);
}

}  // namespace

Win32ResidentFrontEnd::Win32ResidentFrontEnd(HWND settingsWindow, HINSTANCE instance,
                                             UserLanguage language)
    : settings_(settingsWindow), instance_(instance) {
  RegisterWindowClass(instance, &WindowProc);
  // A top-level window that is never shown, not a message-only one: only
  // top-level windows hear that the taskbar came back, and the menu needs a
  // window that can take the foreground.
  window_ = CreateWindowExW(0, kWindowClass, L"VelnorTOOL", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            instance, this);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  LoadIcons(WindowDpi(window_));
  toolTip_ = WideFromUtf8(ResidentTextOf(language, ResidentText::PlainToolTip));
  messageTitle_ = toolTip_;

  menu_ = CreatePopupMenu();
  const auto item = [&](UINT command, ResidentText text) {
    AppendMenuW(menu_, MF_STRING, command, WideFromUtf8(ResidentTextOf(language, text)).c_str());
  };
  item(kMenuSettings, ResidentText::MenuSettings);
  item(kMenuCapture, ResidentText::MenuCapture);
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  item(kMenuCursor, ResidentText::MenuCursor);
  item(kMenuIntervalShots, ResidentText::MenuIntervalShots);
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  item(kMenuExit, ResidentText::MenuExit);
  // The item a double click on the icon does too: drawn bold.
  SetMenuDefaultItem(menu_, kMenuSettings, FALSE);
}

Win32ResidentFrontEnd::~Win32ResidentFrontEnd() {
  if (iconAdded_) {
    NOTIFYICONDATAW data;
    FillIconData(data, 0);
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  if (window_ != nullptr) DestroyWindow(window_);
  if (menu_ != nullptr) DestroyMenu(menu_);
  if (programIcon_ != nullptr) DestroyIcon(programIcon_);
  if (captureIcon_ != nullptr) DestroyIcon(captureIcon_);
}

LRESULT CALLBACK Win32ResidentFrontEnd::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32ResidentFrontEnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->window_ != window)
    return DefWindowProcW(window, message, wParam, lParam);
  return Guarded([&] { return self->OnMessage(message, wParam, lParam); });
}

LRESULT Win32ResidentFrontEnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    // Explorer started again with an empty tray: the icon goes back in,
    // as it was.
    iconAdded_ = false;
    LoadIcons(WindowDpi(window_));
    if (iconWanted_ && AddIcon()) {
      NOTIFYICONDATAW data;
      FillIconData(data, NIF_ICON | NIF_TIP | NIF_SHOWTIP);
      Shell_NotifyIconW(NIM_MODIFY, &data);
    }
    return 0;
  }
  switch (message) {
    case kTrayMessage:
      if (mode_ == nullptr) return 0;
      // With version 4 the gesture is in the low word of lParam.
      switch (LOWORD(lParam)) {
        case WM_LBUTTONDBLCLK:
          mode_->TrayDoubleClicked();
          break;
        case WM_CONTEXTMENU:  // the right button, or the menu key on the icon
          mode_->TrayRightButton();
          break;
        default:
          break;
      }
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_DPICHANGED:
      // The primary screen, where the tray is, changed its scale.
      LoadIcons(HIWORD(wParam));
      if (iconAdded_) {
        NOTIFYICONDATAW data;
        FillIconData(data, NIF_ICON);
        Shell_NotifyIconW(NIM_MODIFY, &data);
      }
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0) OnCommand(LOWORD(wParam));
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32ResidentFrontEnd::OnTimer(UINT_PTR id) {
  if (mode_ == nullptr) return;
  switch (id) {
    case kIntervalTimer:
      mode_->TimerTick();
      break;
    case kKeyRetryTimer:
      mode_->KeyRetryTick();
      break;
    case kTrayWatchTimer:
      mode_->TrayWatchTick();
      break;
    default:
      break;
  }
}

void Win32ResidentFrontEnd::OnCommand(UINT command) {
  if (mode_ == nullptr) return;
  switch (command) {
    case kMenuSettings:
      mode_->MenuSettings();
      break;
    case kMenuCapture:
      mode_->MenuCapture();
      break;
    case kMenuCursor:
      mode_->MenuCursor();
      break;
    case kMenuIntervalShots:
      mode_->MenuIntervalShots();
      break;
    case kMenuExit:
      mode_->MenuExit();
      break;
    default:
      break;
  }
}

void Win32ResidentFrontEnd::HideWindow() { ::ShowWindow(settings_, SW_HIDE); }

void Win32ResidentFrontEnd::MinimiseWindow() { ::ShowWindow(settings_, SW_MINIMIZE); }

void Win32ResidentFrontEnd::ShowWindow() {
  if (IsIconic(settings_)) ::ShowWindow(settings_, SW_RESTORE);
  ::ShowWindow(settings_, SW_SHOW);
  BringWindowToTop(settings_);
  SetForegroundWindow(settings_);
}

void Win32ResidentFrontEnd::CloseWindow() { SendMessageW(settings_, WM_CLOSE, 0, 0); }

// The taskbar's window holds the tray; without it (a shell that has none,
// or Explorer between its end and its restart) the icon has nowhere to go.
bool Win32ResidentFrontEnd::HasTray() {
  if (FindWindowW(L"Shell_TrayWnd", nullptr) == nullptr) return false;
  // A tray that came without announcing itself takes the icon now.
  if (iconWanted_ && !iconAdded_) AddIcon();
  return true;
}

void Win32ResidentFrontEnd::FillIconData(NOTIFYICONDATAW& data, UINT flags) const {
  data = NOTIFYICONDATAW{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  data.uFlags = flags;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = IconOf(iconKind_);
  CopyField(data.szTip, toolTip_);
}

void Win32ResidentFrontEnd::LoadIcons(int dpi) {
  // The tray's small icon size at its DPI, not the first picture in the
  // file nor one stretched from another size.
  const int width = MetricAtDpi(SM_CXSMICON, dpi), height = MetricAtDpi(SM_CYSMICON, dpi);
  for (auto [icon, resource] : {std::pair{&programIcon_, VELNOR_ICON_PROGRAM},
                                std::pair{&captureIcon_, VELNOR_ICON_CAPTURE}}) {
    auto* loaded = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                                 width, height, LR_DEFAULTCOLOR));
    if (loaded == nullptr) continue;
    if (*icon != nullptr) DestroyIcon(*icon);
    *icon = loaded;
  }
}

HICON Win32ResidentFrontEnd::IconOf(TrayIconKind kind) const {
  return kind == TrayIconKind::Capture ? captureIcon_ : programIcon_;
}

bool Win32ResidentFrontEnd::AddIcon() {
  NOTIFYICONDATAW data;
  FillIconData(data, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
  if (Shell_NotifyIconW(NIM_ADD, &data) == FALSE) return false;
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  iconAdded_ = true;
  return true;
}

void Win32ResidentFrontEnd::ShowTrayIcon() {
  iconWanted_ = true;
  iconKind_ = TrayIconKind::Program;
  if (iconAdded_) {
    NOTIFYICONDATAW data;
    FillIconData(data, NIF_ICON);
    Shell_NotifyIconW(NIM_MODIFY, &data);
    return;
  }
  // A tray that is not there yet announces itself with TaskbarCreated.
  AddIcon();
}

void Win32ResidentFrontEnd::HideTrayIcon() {
  iconWanted_ = false;
  if (!iconAdded_) return;
  NOTIFYICONDATAW data;
  FillIconData(data, 0);
  Shell_NotifyIconW(NIM_DELETE, &data);
  iconAdded_ = false;
}

void Win32ResidentFrontEnd::SetTrayIcon(TrayIconKind icon) {
  iconKind_ = icon;
  if (iconAdded_) {
    NOTIFYICONDATAW data;
    FillIconData(data, NIF_ICON);
    Shell_NotifyIconW(NIM_MODIFY, &data);
  }
  // Lets the tray and the windows repaint before the grab and after the
  // save: the messages waiting now are handled, and the wait ends as soon
  // as none is left (the limit only guards against a stream that never
  // runs dry). Resident mode's busy flag keeps a key pressed meanwhile from
  // starting a second shot.
  const ULONGLONG start = GetTickCount64();
  MSG message;
  while (GetTickCount64() - start < kRepaintMostMs &&
         PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the program's own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32ResidentFrontEnd::SetToolTip(const std::string& text) {
  toolTip_ = WideFromUtf8(text);
  if (!iconAdded_) return;
  NOTIFYICONDATAW data;
  FillIconData(data, NIF_TIP | NIF_SHOWTIP);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32ResidentFrontEnd::ShowTrayMessage(const std::string& text, TrayMessageKind kind) {
  if (!iconAdded_) return;
  // Dropped when the program has left the tray or holds the keys by now.
  if (kind == TrayMessageKind::TakenKeys && (mode_ == nullptr || !mode_->TakenKeysMessageDue()))
    return;
  NOTIFYICONDATAW data;
  FillIconData(data, NIF_INFO);
  CopyField(data.szInfo, WideFromUtf8(text));
  CopyField(data.szInfoTitle, messageTitle_);
  data.dwInfoFlags = kind == TrayMessageKind::Notice ? NIIF_INFO : NIIF_WARNING;
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32ResidentFrontEnd::PopUpMenu() {
  POINT where{};
  GetCursorPos(&where);
  // Without the foreground the menu would not close on a click elsewhere.
  SetForegroundWindow(window_);
  TrackPopupMenu(menu_, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, where.x, where.y, 0, window_, nullptr);
  // Lets the switch away from this window take place, so that the next
  // menu opens properly too.
  PostMessageW(window_, WM_NULL, 0, 0);
}

void Win32ResidentFrontEnd::SetMenuMark(MenuMark mark, bool on) {
  CheckMenuItem(menu_, mark == MenuMark::Cursor ? kMenuCursor : kMenuIntervalShots,
                static_cast<UINT>(MF_BYCOMMAND) | (on ? MF_CHECKED : MF_UNCHECKED));
}

void Win32ResidentFrontEnd::StartTrayWatch() {
  SetTimer(window_, kTrayWatchTimer, kTrayWatchMs, nullptr);
}

void Win32ResidentFrontEnd::StopTrayWatch() { KillTimer(window_, kTrayWatchTimer); }

void Win32ResidentFrontEnd::StartIntervalTimer() {
  intervalOn_ = true;
  SetTimer(window_, kIntervalTimer, intervalMs_, nullptr);
}

void Win32ResidentFrontEnd::StopIntervalTimer() {
  intervalOn_ = false;
  KillTimer(window_, kIntervalTimer);
}

void Win32ResidentFrontEnd::SetIntervalPeriod(int milliseconds) {
  intervalMs_ = static_cast<UINT>(std::max(milliseconds, static_cast<int>(USER_TIMER_MINIMUM)));
  // Setting a running timer again starts its period anew at the new length.
  if (intervalOn_) SetTimer(window_, kIntervalTimer, intervalMs_, nullptr);
}

void Win32ResidentFrontEnd::StartKeyRetry() {
  SetTimer(window_, kKeyRetryTimer, kKeyRetryMs, nullptr);
}

void Win32ResidentFrontEnd::StopKeyRetry() { KillTimer(window_, kKeyRetryTimer); }

void Win32ResidentFrontEnd::PrintLogLine(const std::string& text) {
  const std::string line = VELNOR_COMMAND_NAME ": " + text + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // A program without a console has its lines seen by a debugger.
  OutputDebugStringW(WideFromUtf8(line).c_str());
}

}  // namespace velnor
