#pragma once
// A settings window without a toolkit for the rules' tests: the controls'
// values in maps, the front end's other acts written into one log in the
// order they came, and a resident side that keeps what it was told.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program/ProgramLinks.h"
#include "program/SettingsWindow.h"
#include "program/WindowFrontEnd.h"

namespace velnor::test {

const char* ControlName(ControlId control);

class FakeWindow final : public WindowFrontEnd {
 public:
  // As the window is built: BMP with the quality hidden, naming by text and
  // counter, interval shots off with their controls hidden, the counter
  // kept, the version tab open.
  FakeWindow();

  // Gets the change reports, as a real window's rules do.
  SettingsWindow* rules = nullptr;

  UserLanguage language = UserLanguage::Japanese;
  std::map<ControlId, std::string> texts;
  std::map<ControlId, bool> checks;
  std::map<ControlId, std::int32_t> indexes;
  std::map<ControlId, bool> hidden;  // a control not listed is shown
  // "message Warning <text>", "page 1", "show", "focus Edit3", "picker",
  // "open <address>", "beep", "text Edit2=<text>".
  std::vector<std::string> log;
  std::optional<std::string> pickerAnswer;  // nullopt: the user cancels
  bool opensAddresses = true;
  int setterCalls = 0;  // any change of a control's value or look

  UserLanguage Language() const override { return language; }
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
  void Beep() override { log.push_back("beep"); }
  std::optional<std::string> PickFolder() override;
  bool OpenAddress(const std::string& address) override;
};

class FakeResident final : public ResidentLink {
 public:
  CaptureSnapshot snapshot;                // as the captures read it
  std::optional<CaptureSnapshot> started;  // what the start handed over
  std::vector<std::string> log;            // "cursor 1", "interval 0", "period 5000"
  std::uint32_t count = 1;
  int countSets = 0;
  std::vector<std::string> notices;  // said at the next entry

  CaptureSnapshot& Snapshot() override { return snapshot; }
  void StartShots(const CaptureSnapshot& fixed) override { started = fixed; }
  void CursorOptionSwitched(bool on) override {
    log.push_back(std::string("cursor ") + (on ? "1" : "0"));
  }
  void IntervalShotsSwitched(bool on) override {
    log.push_back(std::string("interval ") + (on ? "1" : "0"));
  }
  void IntervalPeriodChanged(int milliseconds) override {
    log.push_back("period " + std::to_string(milliseconds));
  }
  std::vector<std::string> becameUtf8;  // the files a save turned into UTF-8
  void SettingsFileBecameUtf8(const std::string& path) override { becameUtf8.push_back(path); }
  std::uint32_t ShotCount() const override { return count; }
  void SetShotCount(std::uint32_t value) override {
    count = value;
    ++countSets;
  }
  void NoticeAtEntry(const std::string& text) override { notices.push_back(text); }
};

// The rules over a fake window and a fake resident side, wired together.
struct Rig {
  Rig() { window.rules = &rules; }
  FakeWindow window;
  FakeResident resident;
  SettingsWindow rules{window, resident};
};

}  // namespace velnor::test
