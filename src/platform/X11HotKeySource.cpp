/*
 * Collects the root window of every screen of the connection, installs itself as a native event
 * filter, and leaves grabbing and decoding Print to X11KeyGrabber. Grab reports each refused
 * modifier word as Refused. A key press on a root window that the grabber recognises becomes
 * Pressed and is consumed.
 */
#include "platform/X11HotKeySource.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>

namespace velnor {

X11HotKeySource::X11HotKeySource(xcb_connection_t* connection) : grabber_(connection) {
  if (const xcb_setup_t* setup = xcb_get_setup(connection); setup != nullptr) {
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem > 0;
         xcb_screen_next(&it)) {
      roots_.push_back(it.data->root);
    }
  }
  // Without a running application no filter is installed, and no presses are reported.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

X11HotKeySource::~X11HotKeySource() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void X11HotKeySource::Grab() {
  for (const std::uint32_t modifiers : grabber_.GrabPrintScreen()) {
    // Word 0 is reported as WholeScreen and MOD_ALT as ActiveWindow.
    if (const auto key = HotKeyOf(modifiers, X11KeyGrabber::VK_SNAPSHOT)) Refused(*key);
  }
}

void X11HotKeySource::Ungrab() { grabber_.UngrabPrintScreen(); }

std::optional<HotKey> X11HotKeySource::HotKeyOf(std::uint32_t modifiers, std::uint32_t key) {
  if (key != X11KeyGrabber::VK_SNAPSHOT) return std::nullopt;
  // Print with Control, Shift or Win, or with Alt plus any other modifier, is still the whole
  // screen.
  return modifiers == X11KeyGrabber::MOD_ALT ? HotKey::ActiveWindow : HotKey::WholeScreen;
}

bool X11HotKeySource::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks events sent by another client; masking it treats them as key presses too.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  // A grabbed key is reported to the grab window, the root; the same key
  // pressed in one of our windows names that window instead, and is no hot key.
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  if (std::find(roots_.begin(), roots_.end(), press->event) == roots_.end()) return false;
  const auto words = grabber_.Translate(event);
  if (!words) return false;
  const auto key = HotKeyOf(words->first, words->second);
  if (!key) return false;
  Pressed(*key);
  // Returning true stops the toolkit from handling the press any further.
  return true;
}

}  // namespace velnor
