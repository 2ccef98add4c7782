#pragma once
// Hands the Print Screen key presses that the key grabber has grabbed on the
// root window to the main form's hotkey handler. Key presses inside the
// program's own windows are left alone: they are not hotkeys.

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <vector>

namespace velnor {

class HotKeyFilter final : public QAbstractNativeEventFilter {
 public:
  // `connection` is the one the key grabber grabs on (Qt's own); only its
  // root windows count as the grab window of a hotkey.
  explicit HotKeyFilter(xcb_connection_t* connection);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::vector<xcb_window_t> roots_;
};

}  // namespace velnor
