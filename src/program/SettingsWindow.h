#pragma once
// The settings window's rules, whichever toolkit shows the window: what each
// field accepts, the corrections when a field is left, what shows and hides
// with the format, the naming mode and the timer, the start button's checks,
// the folder picker's result and the links of the version tab; and the
// window bound to the Settings value, with setting.ini loaded into it at
// start and saved from it at close.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "program/ControlId.h"
#include "program/ProgramLinks.h"
#include "program/WindowFrontEnd.h"
#include "program/WindowMessages.h"
#include "settings/CountStore.h"
#include "settings/Settings.h"

namespace velnor {

class SettingsWindow final : public WindowLink {
 public:
  // Both outlive this object.
  SettingsWindow(WindowFrontEnd& window, ResidentLink& resident);

  // --- Form life ---------------------------------------------------------
  // setting.ini into the window; with "start at program start" set, the
  // window is not to be shown (`showWindow` cleared) and the start button
  // is pressed at once.
  void FormCreate(bool& showWindow);

  // --- Handlers ----------------------------------------------------------
  // The front end's reports (see WindowFrontEnd).
  void Changed(ControlId control);
  void Picked(ControlId list);

  void StartButtonClick();
  void ComboBox1Select();
  void ComboBox2Select();
  void CheckBox1Click();
  void CheckBox3Click();
  // Key filters: run for each typed character; setting Key to 0 discards it.
  void Edit1KeyPress(char32_t& Key);
  void Edit3KeyPress(char32_t& Key);
  void Edit4KeyPress(char32_t& Key);
  // A key typed into Edit1, Edit3 or Edit4 with the characters `typed`,
  // where `keptLength` characters of the field stay beside the selection the
  // key replaces: true when the key is to be dropped.
  bool DropsTypedKey(ControlId field, std::u32string_view typed, std::size_t keptLength);
  // Text an input method commits into Edit3, without the refused characters.
  std::u32string ComposedName(std::u32string_view committed);
  void Edit1Exit();
  void Edit4Exit();
  void Edit4Change();
  void Button1Click();
  void Label15Click();
  void Label17Click();

  // --- The window as a Settings value --------------------------------------
  // The controls as a value; the shot counter comes from resident mode.
  Settings FromWindow() const;
  // Every value into its control, in the file's order, so that the
  // controls' own handlers run as for the user's changes.
  void ToWindow(const Settings& settings);

  // setting.ini into the window with the load corrections. An interval that
  // is no number throws EConvertError before any control changes.
  void Load();
  // The window (and the shot counter) into setting.ini, and the autostart
  // entry made or removed. A saved folder that was missing at the load
  // stays in the file while the window shows the session's fallback.
  void Save();

  // --- WindowLink ----------------------------------------------------------
  bool CursorOptionOn() const override;
  bool IntervalShotsOn() const override;
  bool ActiveWindowShotsOn() const override;
  void SetCursorOption(bool on) override;
  void SetIntervalShots(bool on) override;
  void SaveSettings() override { Save(); }
  // Only where the counter's stored value matters: the counter is kept
  // across runs, and the file could be read at start (or there was none).
  void StoreCount() override;

  std::string ExeName;  // full path of the running program, set by Load
  std::string ExeDir;   // its folder, ending in "/"

 private:
  void Warn(WindowMessage message);
  void ShowAddress(const std::string& address);
  void ShowQuality();
  void ShowNameText();
  // Drops a refused `Key` with a beep.
  void Refuse(char32_t& Key);
  // The window (and the shot counter) into setting.ini alone.
  void StoreSettingsFile();
  // The start button's settings into setting.ini at once, so that a
  // program killed later keeps them; a failure is left to the close's save,
  // which tells. The autostart entry stays the close's to write.
  void StoreAtStart();

  WindowFrontEnd& window_;
  ResidentLink& resident_;
  // Set by Load where the file could be read at start (or there was none).
  // Until a load, and after one that found the file unreadable, the
  // counter is never stored.
  std::optional<CountStore> countStore_;
  // Set by Load when the saved folder was not there: the user's folder,
  // which the file keeps, and the fallback the window shows for the
  // session (said once, when shots start with it).
  std::string missingFolder_;
  std::string sessionFolder_;
  bool toldSessionFolder_ = false;
};

}  // namespace velnor
