#pragma once
// What the settings window's rules need from the window a front end shows:
// its controls' values by name, showing and hiding them, the focus, a
// message box, the beep, the folder picker and the system's opener of
// addresses. Each edition's window implements it over its own widgets.

#include <cstdint>
#include <optional>
#include <string>

#include "common/UserLanguage.h"
#include "program/ControlId.h"

namespace velnor {

enum class MessageKind {
  Warning,      // titled "Warning", one OK button
  Information,  // titled with the program's name; the text can be selected for copying
};

class SettingsWindow;

// After a change of a check box's state or an edit's text, whether the user
// made it or one of the setters below, the front end calls
// SettingsWindow::Changed with the control (a front end may leave out the
// controls Changed ignores); only a change of the value counts, setting the
// value a control already has is none. A pick of a list entry by the user
// calls SettingsWindow::Picked; SetIndex does not.
class WindowFrontEnd {
 public:
  virtual ~WindowFrontEnd() = default;

  // The language the window speaks, for the rules' messages.
  virtual UserLanguage Language() const = 0;

  // An edit's text or a label's caption (UTF-8).
  virtual std::string Text(ControlId control) const = 0;
  virtual void SetText(ControlId control, const std::string& text) = 0;
  virtual bool Checked(ControlId control) const = 0;
  virtual void SetChecked(ControlId control, bool on) = 0;
  // A list's selected entry or the chosen tab (Page); -1 when none is.
  // Setting an index outside the list or the tabs chooses none.
  virtual std::int32_t Index(ControlId control) const = 0;
  virtual void SetIndex(ControlId control, std::int32_t index) = 0;
  // The control's own flag: a control may be shown while its window is not.
  // Form stands for the window itself.
  virtual bool IsShown(ControlId control) const = 0;
  virtual void SetShown(ControlId control, bool shown) = 0;
  // Shows the window, brings the control's tab forward and gives it the
  // keyboard focus.
  virtual void Focus(ControlId control) = 0;

  // Modal: returns once the user answered.
  virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
  virtual void Beep() = 0;
  // The folder the user chose, or nothing when the picker was cancelled or
  // there is none.
  virtual std::optional<std::string> PickFolder() = 0;
  // Hands `address` (a mailto: or web address) to the system; false when
  // nothing can open it.
  virtual bool OpenAddress(const std::string& address) = 0;
};

}  // namespace velnor
