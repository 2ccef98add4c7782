#pragma once
// The two global keys of resident mode: Print and Alt+Print, grabbed on the
// root window so they reach us whichever window has the focus.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace velnor {

class X11KeyGrabber {
 public:
  explicit X11KeyGrabber(xcb_connection_t* connection);

  // Print alone and Alt+Print on the root window, each also with Lock, the
  // Num Lock modifier and both, so that Caps Lock or Num Lock do not defeat
  // them. A key that another client holds stays with that client; its
  // modifier word (0 for Print, MOD_ALT for Alt+Print) is in the result.
  std::vector<std::uint32_t> GrabPrintScreen();
  void UngrabPrintScreen();

  static constexpr std::uint32_t MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4, MOD_WIN = 8;
  static constexpr std::uint32_t VK_SNAPSHOT = 0x2C;

  // A KeyPress of a Print key as (modifier word, key word); Lock and Num Lock
  // do not count. nullopt for any other event.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> Translate(
      const xcb_generic_event_t* event) const;

  // The keycodes of Print and the Num Lock modifier mask, as read at the
  // last grab (or construction).
  const std::vector<xcb_keycode_t>& PrintKeycodes() const { return printKeycodes_; }
  std::uint16_t NumLockMask() const { return numLockMask_; }

 private:
  void ReadKeyboard();
  std::vector<std::uint16_t> Modifiers() const;

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  std::vector<xcb_keycode_t> printKeycodes_;
  std::uint16_t numLockMask_ = XCB_MOD_MASK_2;
};

}  // namespace velnor
