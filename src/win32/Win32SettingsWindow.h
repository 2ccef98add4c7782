#pragma once
// The settings window of the Windows program, made row by row from the
// control table with the system's own controls: the tabs, their sheets,
// group boxes, labels, edits, drop-down lists, up-down arrows, check boxes,
// buttons, etched lines and the icon, at the designed places scaled for the
// DPI of the screen the window is on, in the designed fonts, with the hints
// as tooltips. Moved to a screen of another scale, it lays itself out again
// for that screen's DPI. The user's acts go to the settings window's rules
// once they are attached.

#include <windows.h>

#include <array>
#include <map>
#include <tuple>

#include "common/UserLanguage.h"
#include "program/ControlId.h"
#include "program/ControlTable.h"

namespace velnor {

class SettingsWindow;

class Win32SettingsWindow {
 public:
  // Makes the window and every control, hidden until shown and centred on
  // the primary screen, so that whatever shows it first (the start, the
  // automatic start's message, the tray) shows it there.
  Win32SettingsWindow(HINSTANCE instance, UserLanguage language);
  ~Win32SettingsWindow();
  Win32SettingsWindow(const Win32SettingsWindow&) = delete;
  Win32SettingsWindow& operator=(const Win32SettingsWindow&) = delete;

  HWND Handle(ControlId control) const { return handles_[static_cast<std::size_t>(control)]; }
  UserLanguage Language() const { return language_; }
  // The window that shows the controls' hints.
  HWND Tooltip() const { return tooltip_; }
  // Designed pixels to the screen's pixels.
  int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

  // Where the user's acts go from now on; null: nowhere.
  void AttachRules(SettingsWindow* rules) { rules_ = rules; }
  SettingsWindow* Rules() const { return rules_; }

  // The chosen tab, -1 when none is: the first sheet stays in view then.
  int Tab() const { return noTabChosen_ ? -1 : TabCurrent(); }
  void ChooseTab(int index);

  // Tab and Shift+Tab walk the fields in the designed order; the message
  // loop hands each message here first: true when it was such a key.
  bool TakeDialogKey(const MSG& message);

  // The control's row for a handle of this window, or the form's row when
  // the handle is none of them.
  ControlId IdOf(HWND handle) const;

 private:
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK TypedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);

  LRESULT OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A field's own messages: typed characters and composed text.
  LRESULT OnTypedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The messages a control sends its parent, wherever they arrive: true
  // when handled, with the answer in `result`.
  bool OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnCommand(ControlId control, int code);
  bool DropsCharacter(ControlId field, HWND edit, char32_t character);

  // The control of the row with its texts, entries, limits and hint; where
  // it stands and how large its font is comes from Place.
  void Make(const ControlSpec& row);
  // Every control at its place and in its fonts for the current DPI; the
  // window's frame at `frame` where given, else as large as the designed
  // window where it stands.
  void LayOut(const RECT* frame);
  // The frame in the middle of the primary screen's work area.
  void Centre();
  void Place(const ControlSpec& row, const RECT* frame);
  // Room for fonts other than the designed ones.
  void FitToFonts();
  // A control's rectangle in its parent.
  RECT PlaceOf(ControlId control) const;
  void AddHint(const ControlSpec& row);
  void PaintGroupBox(HWND box);
  // A link under the pointer is underlined.
  void SetLinkLook(HWND link, bool underMouse);
  HFONT FontOf(const ControlSpec& row);
  COLORREF ColourOf(ControlId control) const;
  int TabCurrent() const;
  void ShowSheet(int index);

  HINSTANCE instance_;
  UserLanguage language_;
  int dpi_ = 96;
  std::array<HWND, kControlCount> handles_{};
  HWND tooltip_ = nullptr;
  // By family, designed size, weight and the DPI they were made for.
  std::map<std::tuple<const char*, int, bool, int>, HFONT> fonts_;
  std::map<HFONT, HFONT> underlinedFonts_;
  HBRUSH background_ = nullptr;
  HWND hotLink_ = nullptr;  // the link under the pointer
  SettingsWindow* rules_ = nullptr;
  bool noTabChosen_ = false;
  char16_t pendingHighSurrogate_ = 0;
};

}  // namespace velnor
