#pragma once
// The settings window as resident mode reaches it, without a window: its
// live options, and the saves and counter stores it was asked for. The
// tests of resident mode on every system share it.

#include <cerrno>
#include <functional>
#include <vector>

#include "program/ProgramLinks.h"
#include "program/ResidentMode.h"
#include "settings/SettingsErrors.h"

namespace velnor::test {

class FakeWindowLink final : public WindowLink {
 public:
  ResidentMode* mode = nullptr;

  bool cursor = false;
  bool interval = false;
  bool activeWindow = false;
  bool storeFails = false;
  int stores = 0;
  // What each save saw of the busy flag.
  std::vector<bool> busyAtSave;

  bool CursorOptionOn() const override { return cursor; }
  bool IntervalShotsOn() const override { return interval; }
  bool ActiveWindowShotsOn() const override { return activeWindow; }
  // The window's own rules tell resident mode, as its check boxes do.
  void SetCursorOption(bool on) override {
    cursor = on;
    static_cast<ResidentLink*>(mode)->CursorOptionSwitched(on);
  }
  void SetIntervalShots(bool on) override {
    interval = on;
    static_cast<ResidentLink*>(mode)->IntervalShotsSwitched(on);
  }
  // A save that fails, or that finds the file read-only.
  bool saveFails = false;
  bool readOnly = false;
  void SaveSettings() override {
    busyAtSave.push_back(mode->Job().Capturing);
    if (saveFails) throw ESettingsWriteError("setting.ini", EIO);
    if (readOnly) throw ESettingsReadOnly("setting.ini");
  }
  // Runs at each store, before it fails or succeeds.
  std::function<void()> onStore;
  void StoreCount() override {
    ++stores;
    if (onStore) onStore();
    if (storeFails) throw ESettingsWriteError("setting.ini", EACCES);
  }
};

}  // namespace velnor::test
