/*
 * Grabs the Print key on the root window for every combination of Alt with Caps Lock and Num Lock,
 * and turns key presses back into a modifier word with VK_SNAPSHOT. ReadKeyboard finds the
 * keycodes bound to Print and the modifier bit that carries Num Lock. It runs at construction and
 * again at each grab, so the ungrab and Translate use what was last read. Modifiers lists the
 * masks that both grabbing and ungrabbing send, which keeps the two paired.
 */
#include "platform/X11KeyGrabber.h"

#include <algorithm>
#include <memory>

#include <xcb/xcb_keysyms.h>

#include "platform/XcbConnection.h"
#include "platform/XcbReply.h"

namespace velnor {

namespace {

constexpr xcb_keysym_t kPrintKeysym = 0xff61;    // XK_Print
constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;  // XK_Num_Lock

struct KeySymbolsFree {
  void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

std::vector<xcb_keycode_t> KeycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
  std::vector<xcb_keycode_t> result;
  // The library returns an array ended by XCB_NO_SYMBOL, which the caller frees; XcbReply takes
  // that ownership.
  XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
  if (codes == nullptr) return result;
  for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code) {
    // A keycode can appear more than once in the lookup; duplicates are dropped so each keycode is
    // grabbed once.
    if (std::find(result.begin(), result.end(), *code) == result.end()) result.push_back(*code);
  }
  return result;
}

}  // namespace

X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection)
    : connection_(connection), root_(XcbConnection::Borrow(connection)->Root()) {
  ReadKeyboard();
}

void X11KeyGrabber::ReadKeyboard() {
  std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols(xcb_key_symbols_alloc(connection_));
  // If the keymap cannot be read, the previous keycodes and mask stay as they were.
  if (symbols == nullptr) return;
  printKeycodes_ = KeycodesOf(symbols.get(), kPrintKeysym);

  // Num Lock is Mod2 on nearly every layout, but the modifier map says.
  const std::vector<xcb_keycode_t> numLock = KeycodesOf(symbols.get(), kNumLockKeysym);
  xcb_generic_error_t* error = nullptr;
  auto mapping = TakeReply(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), &error),
      &error);
  // Without a Num Lock key or a modifier map, numLockMask_ keeps its previous value.
  if (mapping == nullptr || numLock.empty()) return;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      // The map holds 8 rows (Shift, Lock, Control, Mod1 to Mod5) of keycodes_per_modifier entries
      // each, with 0 in unused slots.
      const xcb_keycode_t code = keycodes[modifier * perModifier + i];
      if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
        // The first row holding a Num Lock keycode wins; row 4 gives the Mod2 mask, 0x10.
        numLockMask_ = static_cast<std::uint16_t>(1u << modifier);
        return;
      }
    }
  }
}

std::vector<std::uint16_t> X11KeyGrabber::Modifiers() const {
  std::vector<std::uint16_t> result;
  // With a zero numLockMask_ the extras collapse to 0 and Lock, so the list shrinks from 8 masks
  // to 4; with Num Lock on Mod1, the Alt base adds nothing new, so it is also 4.
  for (const std::uint16_t base : {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_1}}) {
    for (const std::uint16_t extra :
         {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_LOCK}, numLockMask_,
          static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask_)}) {
      const auto mask = static_cast<std::uint16_t>(base | extra);
      if (std::find(result.begin(), result.end(), mask) == result.end()) result.push_back(mask);
    }
  }
  return result;
}

std::vector<std::uint32_t> X11KeyGrabber::GrabPrintScreen() {
  ReadKeyboard();
  struct Sent {
    std::uint32_t word;  // the modifier word the grab stands for
    xcb_void_cookie_t cookie;
  };
  std::vector<Sent> sent;
  for (const xcb_keycode_t code : printKeycodes_) {
    for (const std::uint16_t modifiers : Modifiers()) {
      const std::uint32_t word =
          (modifiers & XCB_MOD_MASK_1) != 0 && numLockMask_ != XCB_MOD_MASK_1 ? MOD_ALT : 0;
      sent.push_back({word, xcb_grab_key_checked(connection_, 0, root_, modifiers, code,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
    }
  }
  // A key another client holds answers BadAccess. The grabs of the other
  // lock states may still have succeeded; the key counts as refused all the
  // same, since it would work only with some lock states.
  std::vector<std::uint32_t> refused;
  for (const Sent& grab : sent) {
    // All grabs were sent before any is checked, so the checks do not cost one round trip per
    // request.
    const XcbError error(xcb_request_check(connection_, grab.cookie));
    if (error != nullptr && std::find(refused.begin(), refused.end(), grab.word) == refused.end()) {
      refused.push_back(grab.word);
    }
  }
  return refused;
}

void X11KeyGrabber::UngrabPrintScreen() {
  for (const xcb_keycode_t code : printKeycodes_) {
    for (const std::uint16_t modifiers : Modifiers()) {
      xcb_ungrab_key(connection_, code, root_, modifiers);
    }
  }
  // Ungrabs are unchecked; the flush sends them at once.
  xcb_flush(connection_);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> X11KeyGrabber::Translate(
    const xcb_generic_event_t* event) const {
  if (event == nullptr || (event->response_type & 0x7f) != XCB_KEY_PRESS) return std::nullopt;
  const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
  // Only Print's keycodes are translated; any other key gives nothing.
  if (std::find(printKeycodes_.begin(), printKeycodes_.end(), press->detail) ==
      printKeycodes_.end()) {
    return std::nullopt;
  }
  std::uint32_t modifiers = 0;
  // Mirrors the grab's words: Mod1 is Alt only where it is not Num Lock, and Mod4 is Win unless it
  // carries Num Lock. Caps Lock and Num Lock themselves never appear in the word.
  if ((press->state & XCB_MOD_MASK_1) != 0 && numLockMask_ != XCB_MOD_MASK_1) modifiers |= MOD_ALT;
  if ((press->state & XCB_MOD_MASK_CONTROL) != 0) modifiers |= MOD_CONTROL;
  if ((press->state & XCB_MOD_MASK_SHIFT) != 0) modifiers |= MOD_SHIFT;
  if ((press->state & XCB_MOD_MASK_4) != 0 && numLockMask_ != XCB_MOD_MASK_4) modifiers |= MOD_WIN;
  return std::make_pair(modifiers, VK_SNAPSHOT);
}

}  // namespace velnor
