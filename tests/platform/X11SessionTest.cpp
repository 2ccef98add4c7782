// A bare X session without a window manager: the Print key grabs, and the
// foreground window taken from the input focus.

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/X11KeyGrabber.h"
#include "platform/X11ScreenSource.h"
#include "platform/XcbReply.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

using Hotkey = std::pair<std::uint32_t, std::uint32_t>;
// Each Hotkey is a (modifiers, key) pair, in the shape Translate returns.
constexpr Hotkey kPrint{0, X11KeyGrabber::VK_SNAPSHOT};
constexpr Hotkey kAltPrint{X11KeyGrabber::MOD_ALT, X11KeyGrabber::VK_SNAPSHOT};

// Used as the deleter of Connection, so a connection is closed when its Connection goes out of
// scope.
struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A connection error is recorded but the connection is returned anyway.
Connection Connect() {
  Connection c(xcb_connect(nullptr, nullptr));
  EXPECT_EQ(xcb_connection_has_error(c.get()), 0);
  return c;
}

// The ASSERT returns only from Xdotool; the calling test goes on after the recorded failure.
void Xdotool(const std::string& arguments) {
  std::string output;
  ASSERT_EQ(test::RunCommand("xdotool " + arguments, &output), 0) << arguments << ": " << output;
}

// The next grabbed key that reaches `connection`, translated; nullopt when
// none comes within two seconds.
std::optional<Hotkey> NextHotkey(xcb_connection_t* connection, const X11KeyGrabber& grabber) {
  // The deadline is fixed once, so events that are not hotkeys do not extend the two seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    // Events that Translate rejects are dropped here, so a later call never sees them.
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if (auto hotkey = grabber.Translate(event.get())) return hotkey;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    // poll only waits for the socket to become readable; its result is ignored because the next
    // pass reads whatever came and recomputes the time left.
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

// Every grabbed key already on its way to `connection`: one round trip
// makes the server flush the events it queued for us before answering.
std::optional<Hotkey> PendingHotkey(xcb_connection_t* connection, const X11KeyGrabber& grabber) {
  // The reply arrives after every event the server queued for this connection before it, so those
  // events are already read.
  XcbReply<xcb_get_input_focus_reply_t> sync(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  // Only events already read are examined; nothing here waits for new ones.
  while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
    if (auto hotkey = grabber.Translate(event.get())) return hotkey;
  }
  return std::nullopt;
}

TEST(X11KeyGrabberTest, PrintAndAltPrintArriveOthersDoNot) {
  Connection connection = Connect();
  X11KeyGrabber grabber(connection.get());
  ASSERT_FALSE(grabber.PrintKeycodes().empty());
  grabber.GrabPrintScreen();

  Xdotool("key Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kPrint);
  Xdotool("key alt+Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kAltPrint);

  // Ctrl+Print and Shift+Print are not grabbed: the plain Print sent after
  // them is the next key that arrives.
  Xdotool("key ctrl+Print shift+Print Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kPrint);

  // Caps Lock and Num Lock must not defeat the grab, nor change the word.
  Xdotool("key Caps_Lock");
  Xdotool("key Print alt+Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kPrint);
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kAltPrint);
  Xdotool("key Caps_Lock Num_Lock");
  Xdotool("key Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kPrint);
  Xdotool("key Num_Lock");

  // After the ungrab Print passes us by; grabbed again, Alt+Print is the
  // first key that arrives.
  grabber.UngrabPrintScreen();
  // This Print is sent while nothing is grabbed, so the first hotkey after the new grab must be
  // Alt+Print.
  Xdotool("key Print");
  grabber.GrabPrintScreen();
  Xdotool("key alt+Print");
  EXPECT_EQ(NextHotkey(connection.get(), grabber), kAltPrint);
}

TEST(X11KeyGrabberTest, SecondGrabberIsRefusedBothKeysAndFirstKeepsThem) {
  Connection first = Connect();
  Connection second = Connect();
  X11KeyGrabber holder(first.get());
  X11KeyGrabber latecomer(second.get());
  // GrabPrintScreen returns the modifier sets it could not grab: none for the holder, both 0 and
  // MOD_ALT for the latecomer.
  EXPECT_EQ(holder.GrabPrintScreen(), std::vector<std::uint32_t>{});
  EXPECT_EQ(latecomer.GrabPrintScreen(), (std::vector<std::uint32_t>{0, X11KeyGrabber::MOD_ALT}));
  // The refused grab leaves the latecomer's connection without an error.
  EXPECT_EQ(xcb_connection_has_error(second.get()), 0);

  Xdotool("key Print");
  EXPECT_EQ(NextHotkey(first.get(), holder), kPrint);
  EXPECT_EQ(PendingHotkey(second.get(), latecomer), std::nullopt);
}

TEST(X11KeyGrabberTest, TranslateIgnoresEverythingButAPrintPress) {
  Connection connection = Connect();
  X11KeyGrabber grabber(connection.get());
  ASSERT_FALSE(grabber.PrintKeycodes().empty());
  const xcb_keycode_t print = grabber.PrintKeycodes().front();
  struct Case {
    std::uint8_t type;
    xcb_keycode_t key;
    std::uint16_t state;
    std::optional<Hotkey> expected;
  };
  const std::uint16_t numLock = grabber.NumLockMask();
  // The 0x80 bit in a response type marks an event sent by another client, which must still
  // translate.
  const Case cases[] = {
      {XCB_KEY_PRESS, print, 0, kPrint},
      {XCB_KEY_PRESS | 0x80, print, XCB_MOD_MASK_1, kAltPrint},  // sent by another client
      {XCB_KEY_PRESS, print, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock), kPrint},
      {XCB_KEY_PRESS, print, XCB_MOD_MASK_CONTROL, Hotkey{2, 0x2C}},
      {XCB_KEY_PRESS, print, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, Hotkey{5, 0x2C}},
      {XCB_KEY_RELEASE, print, 0, std::nullopt},
      {XCB_KEY_PRESS, static_cast<xcb_keycode_t>(print == 38 ? 39 : 38), 0, std::nullopt},
      {XCB_BUTTON_PRESS, print, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // Zero-initialised, so only the type, keycode and modifier state of each case differ.
    xcb_key_press_event_t event{};
    event.response_type = c.type;
    event.detail = c.key;
    event.state = c.state;
    EXPECT_EQ(grabber.Translate(reinterpret_cast<const xcb_generic_event_t*>(&event)), c.expected)
        << "type " << int{c.type} << " state " << c.state;
  }
  EXPECT_EQ(grabber.Translate(nullptr), std::nullopt);
}

TEST(X11FocusTest, WithoutAWindowManagerTheFocusWindowIsForeground) {
  auto source = X11ScreenSource::Open();
  Connection c = Connect();
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;

  // With focus at PointerRoot there is no focus window, and ForegroundWindow reports 0.
  xcb_set_input_focus(c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                      XCB_CURRENT_TIME);
  std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
  EXPECT_EQ(source->ForegroundWindow(), 0u);

  // A top-level window with a 3-pixel border and a child inside it.
  const xcb_window_t top = xcb_generate_id(c.get());
  // The top window is 100 × 50 at (40, 30) with a 3-pixel border; the child is 20 × 10 at (5, 6)
  // inside it.
  xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, top, screen->root, 40, 30, 100, 50, 3,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_window_t child = xcb_generate_id(c.get());
  xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, child, top, 5, 6, 20, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(c.get(), child);
  xcb_map_window(c.get(), top);
  // Both windows are mapped by now, so the child is viewable and can take the focus.
  xcb_set_input_focus(c.get(), XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
  std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));

  EXPECT_EQ(source->ForegroundWindow(), child);
  // Child and top both give the top window's outer rect, border included: 100 + 2 × 3 = 106 wide
  // and 50 + 2 × 3 = 56 tall.
  EXPECT_EQ(source->WindowRect(child), (Rect{40, 30, 40 + 106, 30 + 56}));
  EXPECT_EQ(source->WindowRect(top), (Rect{40, 30, 40 + 106, 30 + 56}));
  // Window 0 is no window, so WindowRect gives nullopt.
  EXPECT_EQ(source->WindowRect(0), std::nullopt);
}

}  // namespace
}  // namespace velnor
