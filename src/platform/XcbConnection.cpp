#include "platform/XcbConnection.h"

#include <cstdlib>

#include "common/Errors.h"

namespace velnor {

namespace {

// The screen a connection's $DISPLAY names; the tool kit connects the same way.
int DefaultScreenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  return screen;
}

}  // namespace

std::shared_ptr<XcbConnection> XcbConnection::Open(const char* display) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display, &screenNumber);
  // xcb_connect always returns an object that must be given back, even on failure.
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    if (connection != nullptr) xcb_disconnect(connection);
    throw VelnorError("Cannot connect to the X display");
  }
  try {
    return std::shared_ptr<XcbConnection>(new XcbConnection(connection, true, screenNumber));
  } catch (...) {
    xcb_disconnect(connection);
    throw;
  }
}

std::shared_ptr<XcbConnection> XcbConnection::Borrow(xcb_connection_t* connection) {
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    throw VelnorError("Cannot connect to the X display");
  }
  return std::shared_ptr<XcbConnection>(
      new XcbConnection(connection, false, DefaultScreenNumber()));
}

XcbConnection::XcbConnection(xcb_connection_t* connection, bool owned, int screenNumber)
    : connection_(connection), owned_(owned) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  xcb_screen_t* first = it.data;
  for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
    if (i == screenNumber) {
      screen_ = it.data;
      break;
    }
  }
  if (screen_ == nullptr) screen_ = first;
  if (screen_ == nullptr) {
    // Not disconnected here: Open() does that for an owned connection.
    throw VelnorError("The X display has no screen");
  }
}

XcbConnection::~XcbConnection() {
  if (owned_) xcb_disconnect(connection_);
}

}  // namespace velnor
