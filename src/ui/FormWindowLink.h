#pragma once
// Resident mode's way into the settings window: the window's rules
// (TFMain::Binding), which are made after resident mode.

#include "program/ProgramLinks.h"

class QWidget;

namespace velnor {

class TFMain;

class FormWindowLink final : public WindowLink {
 public:
  explicit FormWindowLink(TFMain& form) : form_(form) {}

  // The settings window itself, for showing and hiding it.
  QWidget& Window() const;

  bool CursorOptionOn() const override;
  bool IntervalShotsOn() const override;
  bool ActiveWindowShotsOn() const override;
  void SetCursorOption(bool on) override;
  void SetIntervalShots(bool on) override;
  void SaveSettings() override;
  void StoreCount() override;

 private:
  TFMain& form_;
};

}  // namespace velnor
