// The screen source under a window manager (openbox): the primary monitor,
// the cursor image and the active window's frame rectangle.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/randr.h>

#include "platform/BitmapPixels.h"
#include "platform/TestPatternWindow.h"
#include "platform/X11ScreenSource.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

using Clock = std::chrono::steady_clock;

// Polls `done` every 10 ms for up to `limit`.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  // The condition is tried before the clock, so a condition that already holds returns true at
  // once even with a tiny limit; a false one fails only on the first check made after the deadline
  // has passed.
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The failure is a non-fatal EXPECT, so the caller still gets whatever output was captured and
// carries on; FrameExtents, for example, then finds no '=' and keeps its -1 values.
std::string RunOk(const std::string& command) {
  std::string output;
  EXPECT_EQ(test::RunCommand(command, &output), 0) << command << ": " << output;
  return output;
}

// A managed (decorated) top-level window of the test's own connection.
class ManagedWindow {
 public:
  // The window is not override-redirect, so its map request goes to the window manager, which
  // reparents it into a frame; the white background comes from the single XCB_CW_BACK_PIXEL value.
  ManagedWindow(int x, int y, int width, int height) : width_(width), height_(height) {
    connection_ = xcb_connect(nullptr, nullptr);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {screen_->white_pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                      values);
    // sizeof kTitle - 1 leaves out the terminating NUL, so WM_NAME holds just the 18 characters as
    // an 8-bit STRING.
    static constexpr char kTitle[] = "velnor test window";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof kTitle - 1, kTitle);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }
  // Closing the connection also lets the server destroy the window, unless Destroy already did.
  ~ManagedWindow() { xcb_disconnect(connection_); }
  ManagedWindow(const ManagedWindow&) = delete;
  ManagedWindow& operator=(const ManagedWindow&) = delete;

  xcb_window_t Id() const { return window_; }

  // Waits until the window manager has put the window into its frame. A
  // manager that is still starting can drop the first map request, so the
  // window is mapped again now and then.
  bool WaitUntilManaged() {
    // Ten tries of 500 ms each, about five seconds in all; the unmap and map after each failed
    // wait give the manager a fresh map request.
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (WaitFor([&] { return Managed(); }, std::chrono::milliseconds(500))) return true;
      xcb_unmap_window(connection_, window_);
      xcb_map_window(connection_, window_);
      xcb_flush(connection_);
    }
    return false;
  }

  // The client area in root coordinates, as the server places it now.
  Rect ClientRect() const {
    // The client's origin (0, 0) is translated to root coordinates; right and bottom add the size
    // given to the constructor, so the rect assumes the manager kept that client size.
    auto* reply = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window_, screen_->root, 0, 0), nullptr);
    EXPECT_NE(reply, nullptr);
    // A failed query has already been recorded as a failure; the empty Rect only lets the caller
    // go on.
    if (reply == nullptr) return Rect{};
    const Rect rect{reply->dst_x, reply->dst_y, reply->dst_x + width_, reply->dst_y + height_};
    std::free(reply);
    return rect;
  }

  bool Managed() const {
    // Framed means reparented away from the root; a failed query counts as not managed.
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window_), nullptr);
    const bool framed = tree != nullptr && tree->parent != screen_->root;
    std::free(tree);
    return framed;
  }

  void Unmap() {
    xcb_unmap_window(connection_, window_);
    // The GetInputFocus round trip returns only after the server has handled the unmap, so queries
    // made on the source's own connection afterwards see the window unmapped.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  void Destroy() {
    xcb_destroy_window(connection_, window_);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

 private:
  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  xcb_window_t window_;
  int width_;
  int height_;
};

// The frame's size around the client as the window manager announces it
// (left, right, top, bottom).
std::array<int, 4> FrameExtents(xcb_window_t window) {
  // The -1 values are returned when xprop prints no '=', and any field sscanf cannot read keeps
  // -1; for "= 1, 1, 22, 4" the result is left 1, right 1, top 22, bottom 4.
  std::array<int, 4> extents{-1, -1, -1, -1};
  const std::string text = RunOk("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
  const auto equals = text.find('=');
  if (equals == std::string::npos) return extents;
  std::sscanf(text.c_str() + equals + 1, " %d, %d, %d, %d", extents.data(), &extents[1],
              &extents[2], &extents[3]);
  return extents;
}

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp stops the test before source_ is opened or used.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/tools/with-xsession.sh --wm";
    source_ = X11ScreenSource::Open();
  }
  std::unique_ptr<X11ScreenSource> source_;
};

TEST_F(X11DesktopTest, CursorReportsPositionHotspotAndImage) {
  // xdotool and the source use different connections, so the test polls until QueryCursor reports
  // the new position before reading the image.
  RunOk("xdotool mousemove 123 77");
  ASSERT_TRUE(WaitFor([&] {
    const auto cursor = source_->QueryCursor();
    return cursor && cursor->x == 123 && cursor->y == 77;
  }));
  const auto cursor = source_->QueryCursor();
  ASSERT_TRUE(cursor.has_value());
  ASSERT_GT(cursor->width, 0);
  ASSERT_GT(cursor->height, 0);
  // argb holds one 32-bit pixel per cursor pixel, so its size must be width times height.
  ASSERT_EQ(cursor->argb.size(), static_cast<std::size_t>(cursor->width * cursor->height));
  EXPECT_LT(cursor->xHotspot, cursor->width);
  EXPECT_LT(cursor->yHotspot, cursor->height);
  EXPECT_NE(std::make_pair(cursor->xHotspot, cursor->yHotspot), std::make_pair(0, 0))
      << "the window manager's arrow points a little inside its image";
  bool visible = false;
  for (const std::uint32_t pixel : cursor->argb) {
    // Premultiplied: no colour channel exceeds alpha.
    const std::uint32_t alpha = pixel >> 24;
    // The red byte (bits 16–23) and the blue byte (bits 0–7) are compared with alpha in the top
    // byte.
    EXPECT_LE((pixel >> 16) & 0xFF, alpha);
    EXPECT_LE(pixel & 0xFF, alpha);
    visible = visible || alpha != 0;
  }
  EXPECT_TRUE(visible);
  // RecordProperty puts the hotspot and size into the test report for reading after the run.
  RecordProperty("hotspot",
                 std::to_string(cursor->xHotspot) + "," + std::to_string(cursor->yHotspot));
  RecordProperty("size", std::to_string(cursor->width) + "x" + std::to_string(cursor->height));
}

TEST_F(X11DesktopTest, ActiveWindowRectIsTheWholeFrame) {
  ManagedWindow window(300, 200, 200, 120);
  ASSERT_TRUE(window.WaitUntilManaged());
  // The manager may refuse an activation that comes too early; ask again.
  bool active = false;
  // Each activation is given 500 ms to show as the foreground window, up to ten times.
  for (int attempt = 0; attempt < 10 && !active; ++attempt) {
    RunOk("xdotool windowactivate " + std::to_string(window.Id()));
    active = WaitFor([&] { return source_->ForegroundWindow() == window.Id(); },
                     std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(active) << "foreground is " << source_->ForegroundWindow();

  // The client's id is passed, but the rect expected is the whole frame around it.
  const auto rect = source_->WindowRect(window.Id());
  ASSERT_TRUE(rect.has_value());
  const Rect client = window.ClientRect();
  const auto extents = FrameExtents(window.Id());
  ASSERT_GE(extents[2], 1) << "openbox draws a title bar";
  // With the client at (301, 222)–(501, 342) and extents 1, 1, 22, 4, the expected frame is (300,
  // 200)–(502, 346).
  EXPECT_EQ(*rect, (Rect{client.left - extents[0], client.top - extents[2],
                         client.right + extents[1], client.bottom + extents[3]}));
  // A taller frame than client shows the title bar is included.
  EXPECT_GT(rect->Height(), client.Height());
}

TEST_F(X11DesktopTest, WindowPartlyOffScreenGivesARectPastTheEdge) {
  const Rect screen = source_->PrimaryMonitor();
  ManagedWindow window(100, 100, 200, 120);
  ASSERT_TRUE(window.WaitUntilManaged());
  // The window is moved so that its left edge lies 80 pixels inside the monitor's right edge;
  // being 200 wide it sticks out past the edge, and --sync waits until the move has happened.
  RunOk("xdotool windowmove --sync " + std::to_string(window.Id()) + " " +
        std::to_string(screen.right - 80) + " 150");
  // The rect must run past the screen's right edge, so WindowRect is shown not to clip to the
  // screen.
  ASSERT_TRUE(WaitFor([&] {
    const auto rect = source_->WindowRect(window.Id());
    return rect && rect->right > screen.right;
  }));
  const auto rect = source_->WindowRect(window.Id());
  EXPECT_LT(rect->left, screen.right);
  // Wider than the 200-pixel client because the frame's borders are counted and nothing is cut
  // off.
  EXPECT_GT(rect->Width(), 200);

  // A hidden window is not on screen: nothing to cut out.
  window.Unmap();
  // Unmapping takes effect on another connection, so the test polls until WindowRect gives
  // nullopt.
  EXPECT_TRUE(WaitFor([&] { return !source_->WindowRect(window.Id()).has_value(); }));

  window.Destroy();
  // Destroy has already round-tripped, so no polling is needed for a destroyed window.
  EXPECT_FALSE(source_->WindowRect(window.Id()).has_value());
}

TEST_F(X11DesktopTest, PrimaryMonitorIsThePrimaryOutputsCrtc) {
  // A separate connection of the test's own sends the RandR requests that change the configuration
  // the source then reads.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const Rect root{0, 0, screen->width_in_pixels, screen->height_in_pixels};
  // The GetInputFocus round trip makes sure the server has applied every earlier request on `c`
  // before the source is asked.
  const auto sync = [c] {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  };

  // Xvfb names no primary output at start: the whole root.
  xcb_randr_set_output_primary(c, screen->root, XCB_NONE);
  sync();
  // With no primary output, PrimaryMonitor falls back to the whole root.
  EXPECT_EQ(source_->PrimaryMonitor(), root);

  // Put the only output's CRTC on a smaller mode away from the origin, so
  // the monitor differs from the root, then name that output primary.
  auto* resources = xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr);
  ASSERT_NE(resources, nullptr);
  ASSERT_GT(xcb_randr_get_screen_resources_current_outputs_length(resources), 0);
  ASSERT_GT(xcb_randr_get_screen_resources_current_crtcs_length(resources), 0);
  const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
  const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources)[0];
  // The config timestamp is passed to set_crtc_config so the server can check the change against
  // the configuration it last reported.
  const xcb_timestamp_t configTime = resources->config_timestamp;
  std::free(resources);

  static constexpr char kName[] = "velnor-320x240";
  xcb_randr_mode_info_t mode{};
  mode.width = 320;
  mode.height = 240;
  // 320 × 240 × 60 = 4,608,000, which with totals equal to the visible size gives a 60 Hz refresh
  // and no blanking.
  mode.dot_clock = 320 * 240 * 60;
  mode.hsync_start = mode.hsync_end = mode.htotal = 320;
  mode.vsync_start = mode.vsync_end = mode.vtotal = 240;
  // name_len must match the length of the name sent with the request, again without the NUL.
  mode.name_len = sizeof kName - 1;
  auto* created = xcb_randr_create_mode_reply(
      c, xcb_randr_create_mode(c, screen->root, mode, sizeof kName - 1, kName), nullptr);
  ASSERT_NE(created, nullptr);
  const xcb_randr_mode_t modeId = created->mode;
  std::free(created);
  // The mode must be in the output's list before the CRTC can drive that output with it.
  xcb_randr_add_output_mode(c, output, modeId);
  // The CRTC is placed at (16, 8) with the new mode and drives only `output`, so the monitor is
  // (16, 8)–(336, 248).
  auto* set = xcb_randr_set_crtc_config_reply(
      c,
      xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, configTime, 16, 8, modeId,
                                XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
      nullptr);
  ASSERT_NE(set, nullptr);
  // The reply's status is copied before the reply is freed.
  const bool applied = set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
  std::free(set);
  ASSERT_TRUE(applied) << "this Xvfb refuses the test's CRTC mode";
  xcb_randr_set_output_primary(c, screen->root, output);
  sync();

  EXPECT_EQ(source_->PrimaryMonitor(), (Rect{16, 8, 16 + 320, 8 + 240}));

  // The grab of the monitor starts at its corner, not at the root's.
  const std::vector<test::Rgb> bars = {{255, 0, 0}, {0, 0, 255}};
  // Two 5 × 4 bars at the monitor's corner: red covers bitmap columns 0–4 and blue columns 5–9,
  // both on rows 0–3, so (9, 3) is blue's last pixel and (10, 4) lies outside both bars.
  test::TestPatternWindow pattern(16, 8, 5, 4, bars);
  const Bitmap bitmap = source_->Grab(source_->PrimaryMonitor());
  EXPECT_EQ(bitmap.Width(), 320);
  EXPECT_EQ(bitmap.Height(), 240);
  EXPECT_EQ(test::PixelAt(bitmap, 0, 0), pattern.Shown(0));
  EXPECT_EQ(test::PixelAt(bitmap, 9, 3), pattern.Shown(1));
  EXPECT_NE(test::PixelAt(bitmap, 10, 4), pattern.Shown(1));
  xcb_disconnect(c);
}

}  // namespace
}  // namespace velnor
