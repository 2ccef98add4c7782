#pragma once
// A connection to the X server: either our own (closed with the holder) or
// one that another part of the program owns (the tool kit's), which is left
// open. Shared by the screen source and the memory segments it hands out, so
// an owned connection lives as long as any bitmap that still needs it.

#include <memory>

#include <xcb/xcb.h>

namespace velnor {

class XcbConnection {
 public:
  // Opens `display` ($DISPLAY when null). Throws VelnorError when the server
  // cannot be reached.
  static std::shared_ptr<XcbConnection> Open(const char* display);
  // Uses a connection that stays open after the holder is gone.
  static std::shared_ptr<XcbConnection> Borrow(xcb_connection_t* connection);

  ~XcbConnection();
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  const xcb_screen_t& Screen() const { return *screen_; }
  xcb_window_t Root() const { return screen_->root; }

 private:
  XcbConnection(xcb_connection_t* connection, bool owned, int screenNumber);

  xcb_connection_t* connection_;
  bool owned_;
  xcb_screen_t* screen_ = nullptr;  // points into the setup, lives with the connection
};

}  // namespace velnor
