#pragma once
// The settings window bound to the Settings value: the controls read out as
// one value (the start button's snapshot and the save take it from here),
// a value put into the controls as if the user had made each change, and
// setting.ini loaded into the window at start and saved from it at close.

#include <string>

#include "settings/Settings.h"

namespace velnor {

class ResidentController;
class TFMain;

class SettingsBinding {
 public:
  SettingsBinding(TFMain& form, ResidentController& resident);

  // The controls as a value; the shot counter comes from the capture job.
  Settings FromWindow() const;
  // Every value into its control, in the file's order, so that the
  // controls' own handlers run as for the user's changes.
  void ToWindow(const Settings& settings);

  // setting.ini into the window with the load corrections. An interval that
  // is no number throws EConvertError before any control changes.
  void Load();
  // The window (and the shot counter) into setting.ini, and the autostart
  // entry made or removed.
  void Save();
  // The shot counter alone into setting.ini, after a shot took its number,
  // where its stored value matters: the counter is kept across runs, and
  // the file could be read at start (or there was none). Throws
  // ESettingsWriteError when the file cannot be replaced.
  void StoreCount();

  std::string ExeName;  // full path of the running program, set by Load
  std::string ExeDir;   // its folder, ending in "/"

 private:
  TFMain& form_;
  ResidentController& resident_;
  // Set by Load: what stood at the settings file's path at start. Until a
  // load, and after one that found the file unreadable, the counter is
  // never stored.
  bool countStorable_ = false;
};

}  // namespace velnor
