#pragma once
// The global keys on X11: Print and Alt+Print grabbed on the root window of
// the toolkit's own connection, and a native event filter that turns their
// key presses into Pressed reports. It knows no window of the program.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

#include "platform/X11KeyGrabber.h"
#include "program/HotKeySource.h"

namespace velnor {

class X11HotKeySource final : public HotKeySource, public QAbstractNativeEventFilter {
 public:
  // `connection` is the toolkit's: its events pass through the filter, which
  // is installed on the running application for the life of this object.
  explicit X11HotKeySource(xcb_connection_t* connection);
  ~X11HotKeySource() override;

  void Grab() override;
  void Ungrab() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // The shot a (modifier word, key word) pair of the key grabber asks for:
  // exactly Alt with Print is the active window, Print with any other
  // modifiers the whole screen, any other key nothing.
  static std::optional<HotKey> HotKeyOf(std::uint32_t modifiers, std::uint32_t key);

 private:
  X11KeyGrabber grabber_;
  std::vector<xcb_window_t> roots_;
};

}  // namespace velnor
