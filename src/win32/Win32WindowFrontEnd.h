#pragma once
// The settings window's rules over the Windows window: the controls'
// values through their messages, message boxes, the beep and the shell's
// opener of addresses.

#include "program/WindowFrontEnd.h"
#include "win32/Win32FolderPicker.h"
#include "win32/Win32SettingsWindow.h"

namespace velnor {

class Win32WindowFrontEnd final : public WindowFrontEnd {
 public:
  // `window` outlives this object.
  explicit Win32WindowFrontEnd(Win32SettingsWindow& window)
      : window_(window), picker_(window.Language()) {}

  UserLanguage Language() const override { return window_.Language(); }
  std::string Text(ControlId control) const override;
  void SetText(ControlId control, const std::string& text) override;
  bool Checked(ControlId control) const override;
  void SetChecked(ControlId control, bool on) override;
  std::int32_t Index(ControlId control) const override;
  void SetIndex(ControlId control, std::int32_t index) override;
  bool IsShown(ControlId control) const override;
  void SetShown(ControlId control, bool shown) override;
  void Focus(ControlId control) override;
  void ShowMessage(MessageKind kind, const std::string& text) override;
  void Beep() override;
  // Opens at the folder chosen last time; nothing when the user cancels.
  std::optional<std::string> PickFolder() override;
  bool OpenAddress(const std::string& address) override;

 private:
  Win32SettingsWindow& window_;
  Win32FolderPicker picker_;
};

}  // namespace velnor
