/*
 * Carries the settings window's rules onto the Windows controls: each value is read from or
 * written to the handle the window gives for a control, through window text or the control's
 * messages, with text converted between UTF-8 and wide characters. Setters return early when the
 * control already holds the value, so the rules hear only of real changes. The page is the
 * window's tab, not a list. Boxes, the folder picker and the shell opener are owned by the form,
 * which ShowMessage uses only while it is visible.
 */
#include "win32/Win32WindowFrontEnd.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>

#include "common/WideText.h"
#include "program/ControlTable.h"
#include "program/SettingsWindow.h"

namespace velnor {

std::string Win32WindowFrontEnd::Text(ControlId control) const {
  HWND handle = window_.Handle(control);
  // The buffer has one place more than the reported length for the terminating null;
  // GetWindowTextW returns how many characters it copied, so the resize drops the null and any
  // room the length overestimated.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void Win32WindowFrontEnd::SetText(ControlId control, const std::string& text) {
  // Setting the text a control has is no change; an edit reports a real
  // one to the rules itself.
  if (Text(control) == text) return;
  SetWindowTextW(window_.Handle(control), WideFromUtf8(text).c_str());
}

bool Win32WindowFrontEnd::Checked(ControlId control) const {
  return SendMessageW(window_.Handle(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32WindowFrontEnd::SetChecked(ControlId control, bool on) {
  // An unchanged check returns here, so Changed is not called for a value the box already had.
  if (Checked(control) == on) return;
  // A check box set by a message reports nothing; the rules hear of it here.
  SendMessageW(window_.Handle(control), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  if (window_.Rules() != nullptr) window_.Rules()->Changed(control);
}

std::int32_t Win32WindowFrontEnd::Index(ControlId control) const {
  if (control == ControlId::Page) return window_.Tab();
  const LRESULT index = SendMessageW(window_.Handle(control), CB_GETCURSEL, 0, 0);
  // CB_ERR means no entry is selected, which the rules see as -1 like an empty choice.
  return index == CB_ERR ? -1 : static_cast<std::int32_t>(index);
}

void Win32WindowFrontEnd::SetIndex(ControlId control, std::int32_t index) {
  if (control == ControlId::Page) {
    window_.ChooseTab(index);
    return;
  }
  HWND list = window_.Handle(control);
  const auto count = static_cast<std::int32_t>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  // An index outside the list leaves no entry selected.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 && index < count ? index : -1),
               0);
}

bool Win32WindowFrontEnd::IsShown(ControlId control) const {
  return (GetWindowLongW(window_.Handle(control), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32WindowFrontEnd::SetShown(ControlId control, bool shown) {
  ShowWindow(window_.Handle(control), shown ? SW_SHOW : SW_HIDE);
}

void Win32WindowFrontEnd::Focus(ControlId control) {
  HWND form = window_.Handle(ControlId::Form);
  ShowWindow(form, SW_SHOW);
  SetForegroundWindow(form);
  // Walks up the parents until the form; the first tab sheet met is chosen so the control is in
  // view before it takes focus, its tab being its distance from TabSheet1, so TabSheet1 gives tab
  // 0.
  for (ControlId place = control; place != ControlId::Form; place = Control(place).parent) {
    if (Control(place).kind == ControlKind::TabSheet) {
      window_.ChooseTab(static_cast<int>(place) - static_cast<int>(ControlId::TabSheet1));
      break;
    }
  }
  SetFocus(window_.Handle(control));
}

void Win32WindowFrontEnd::ShowMessage(MessageKind kind, const std::string& text) {
  HWND form = window_.Handle(ControlId::Form);
  // A hidden form owns no box, so the box then stands alone.
  HWND owner = IsWindowVisible(form) != FALSE ? form : nullptr;
  const std::wstring wide = WideFromUtf8(text);
  if (kind == MessageKind::Warning) {
    const wchar_t* title = Language() == UserLanguage::Japanese ? L"\u8B66\u544A" : L"Warning";
    MessageBoxW(owner, wide.c_str(), title, MB_OK | MB_ICONWARNING);
    return;
  }
  // The system's message box copies its text with Ctrl+C.
  MessageBoxW(owner, wide.c_str(), L"VelnorTOOL", MB_OK | MB_ICONINFORMATION);
}

void Win32WindowFrontEnd::Beep() { MessageBeep(MB_OK); }

std::optional<std::string> Win32WindowFrontEnd::PickFolder() {
  return picker_.Pick(window_.Handle(ControlId::Form));
}

bool Win32WindowFrontEnd::OpenAddress(const std::string& address) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window_.Handle(ControlId::Form), L"open", WideFromUtf8(address).c_str(),
                    nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a value above 32 on success and an error code of 32 or less on failure.
  return result > 32;
}

}  // namespace velnor
