#pragma once
// How the settings window's rules and resident mode reach each other. Each
// side implements the other's link, so that neither names the other's
// class and either can be tested alone with a small fake.

#include <cstdint>
#include <string>

#include "capture/CaptureSnapshot.h"

namespace velnor {

// What the settings window asks of resident mode.
class ResidentLink {
 public:
  virtual ~ResidentLink() = default;
  // The snapshot every capture reads. The start button fixes it in place,
  // field by field: a quality that is no number stops the start with the
  // format fixed and the rest as it was (the error then ends the program).
  virtual CaptureSnapshot& Snapshot() = 0;
  // The start button, once every check passed: shots are taken with
  // `snapshot` from now on, and the program goes resident.
  virtual void StartShots(const CaptureSnapshot& snapshot) = 0;
  // The live options changed in the window (by the user or by a load): the
  // tray menu's marks follow, and the interval timer starts or stops.
  virtual void CursorOptionSwitched(bool on) = 0;
  virtual void IntervalShotsSwitched(bool on) = 0;
  // A valid interval was typed: the timer's period from now on.
  virtual void IntervalPeriodChanged(int milliseconds) = 0;
  // The shot counter, which the settings file keeps.
  virtual std::uint32_t ShotCount() const = 0;
  virtual void SetShotCount(std::uint32_t count) = 0;
  // A save turned the Shift-JIS settings file at `path` into UTF-8, for a
  // value that Shift-JIS cannot hold: the user hears of it.
  virtual void SettingsFileBecameUtf8(const std::string& /*path*/) {}
  // A notice for the user, said once in the tray and in the log when
  // resident mode is entered next.
  virtual void NoticeAtEntry(const std::string& text) = 0;
};

// What resident mode asks of the settings window.
class WindowLink {
 public:
  virtual ~WindowLink() = default;
  // The live options as the window shows them.
  virtual bool CursorOptionOn() const = 0;
  virtual bool IntervalShotsOn() const = 0;
  virtual bool ActiveWindowShotsOn() const = 0;
  // The tray menu's marks switch the window's check boxes, whose own rules
  // then run.
  virtual void SetCursorOption(bool on) = 0;
  virtual void SetIntervalShots(bool on) = 0;
  // The window into setting.ini (the close's save).
  virtual void SaveSettings() = 0;
  // After a shot that took its number: the counter alone into setting.ini,
  // where its stored value matters. Throws ESettingsWriteError when the
  // file cannot be replaced.
  virtual void StoreCount() = 0;
};

}  // namespace velnor
