#include "ui/HotKeyFilter.h"

#include <QByteArray>

#include <algorithm>

#include "platform/X11KeyGrabber.h"
#include "ui/TFMain.h"

namespace velnor {

HotKeyFilter::HotKeyFilter(xcb_connection_t* connection) {
  if (connection == nullptr) return;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup == nullptr) return;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem > 0;
       xcb_screen_next(&it)) {
    roots_.push_back(it.data->root);
  }
}

bool HotKeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  if (FMain == nullptr || FMain->KeyGrabber == nullptr) return false;
  // A grabbed key is reported to the grab window, the root; the same key
  // pressed in one of our windows names that window instead.
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  if (std::find(roots_.begin(), roots_.end(), press->event) == roots_.end()) return false;
  const auto hotkey = FMain->KeyGrabber->Translate(event);
  if (!hotkey) return false;
  FMain->WMHotKey(hotkey->first, hotkey->second);
  return true;
}

}  // namespace velnor
