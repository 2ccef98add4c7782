#pragma once
// The settings window's rules see the Qt window through this: each control
// by its name, values in UTF-8, and the window's message boxes, picker and
// address opener.

#include "program/WindowFrontEnd.h"

class QWidget;

namespace velnor {

class TFMain;

class FormFrontEnd final : public WindowFrontEnd {
 public:
  // `form` outlives this; its controls are built.
  explicit FormFrontEnd(TFMain& form);

  UserLanguage Language() const override;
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
  std::optional<std::string> PickFolder() override;
  bool OpenAddress(const std::string& address) override;

 private:
  QWidget* Widget(ControlId control) const;

  TFMain& form_;
};

}  // namespace velnor
