/*
 * Opens its own XCB connection to the default display and shows an override-redirect window of
 * side-by-side colour bars. For each bar it records the colour the server can actually show.
 * PixelOf turns a requested RGB into a server pixel: on TrueColor and DirectColor visuals it
 * encodes through the root visual's masks, and on other visuals it allocates from the default
 * colormap. Paint and PaintPixel draw with that pixel and then call Sync, so the server has
 * processed the drawing before they return.
 */
#include "platform/TestPatternWindow.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>

namespace velnor::test {

namespace {

// c (0..255) into a channel of `mask`, rounded to nearest.
std::uint32_t Encode(std::uint8_t c, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  // Rounds to nearest: 255 in a 5-bit mask gives (255 * 31 + 127) / 255 = 31, and 127 gives 15.
  return ((c * max + 127u) / 255u) << shift;
}

// Uses the same formula as Scale in BitmapPixels.cpp, so the recorded colour matches what PixelAt
// reads back from a grab.
std::uint8_t Decode(std::uint32_t pixel, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255u + max / 2) / max);
}

}  // namespace

TestPatternWindow::TestPatternWindow(int x, int y, int barWidth, int height,
                                     const std::vector<Rgb>& colours)
    : barWidth_(barWidth), height_(height) {
  // A null display name makes XCB use DISPLAY. A connection in error is still disconnected so that
  // it is freed.
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("test client cannot connect");
  }
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  // Searches every allowed depth for the root visual's visualtype, whose class and masks
  // ChannelBits and PixelOf read.
  for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem > 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen_->root_visual) visual_ = v.data;
    }
  }
  window_ = xcb_generate_id(connection_);
  // Values follow the mask bits in ascending order: back pixel black first, then override-redirect
  // on.
  const std::uint32_t values[] = {screen_->black_pixel, 1};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root,
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(barWidth * static_cast<int>(colours.size())),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  gc_ = xcb_generate_id(connection_);
  xcb_create_gc(connection_, gc_, window_, 0, nullptr);
  xcb_map_window(connection_, window_);
  Sync();  // an override-redirect window is viewable once the map is processed
  Paint(colours);
}

TestPatternWindow::~TestPatternWindow() { xcb_disconnect(connection_); }

int TestPatternWindow::Depth() const { return screen_->root_depth; }

// On a TrueColor or DirectColor visual this is the narrowest channel, for example 5 on a 5-6-5
// screen. Other visuals get 8.
int TestPatternWindow::ChannelBits() const {
  if (visual_->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
      visual_->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
    return 8;
  }
  return std::min({std::popcount(visual_->red_mask), std::popcount(visual_->green_mask),
                   std::popcount(visual_->blue_mask)});
}

void TestPatternWindow::Sync() {
  // Waiting for the GetInputFocus reply guarantees that every earlier request on this connection
  // has been processed.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::uint32_t TestPatternWindow::PixelOf(Rgb colour, Rgb* shown) {
  if (visual_->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
      visual_->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) {
    const std::uint32_t pixel = Encode(colour.red, visual_->red_mask) |
                                Encode(colour.green, visual_->green_mask) |
                                Encode(colour.blue, visual_->blue_mask);
    *shown = Rgb{Decode(pixel, visual_->red_mask), Decode(pixel, visual_->green_mask),
                 Decode(pixel, visual_->blue_mask)};
    return pixel;
  }
  // Colormap channels are 16-bit; multiplying by 257 maps 255 to 65535. The reply carries the
  // colour actually allocated, and its top byte is kept as the shown colour.
  auto* reply =
      xcb_alloc_color_reply(connection_,
                            xcb_alloc_color(connection_, screen_->default_colormap,
                                            static_cast<std::uint16_t>(colour.red * 257),
                                            static_cast<std::uint16_t>(colour.green * 257),
                                            static_cast<std::uint16_t>(colour.blue * 257)),
                            nullptr);
  // A null reply means the colormap could not supply the colour.
  if (reply == nullptr) throw std::runtime_error("cannot allocate a colour");
  *shown =
      Rgb{static_cast<std::uint8_t>(reply->red >> 8), static_cast<std::uint8_t>(reply->green >> 8),
          static_cast<std::uint8_t>(reply->blue >> 8)};
  const std::uint32_t pixel = reply->pixel;
  std::free(reply);
  return pixel;
}

void TestPatternWindow::Paint(const std::vector<Rgb>& colours) {
  // shown_ is sized to the bar count before PixelOf writes through pointers into it.
  shown_.assign(colours.size(), Rgb{});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t pixel = PixelOf(colours[i], &shown_[i]);
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &pixel);
    // Bar i starts at x = i * barWidth_ and fills the full window height.
    const xcb_rectangle_t bar{static_cast<std::int16_t>(static_cast<int>(i) * barWidth_), 0,
                              static_cast<std::uint16_t>(barWidth_),
                              static_cast<std::uint16_t>(height_)};
    xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &bar);
  }
  Sync();
}

// The shown colour is discarded here; shown_ still describes only the bars.
void TestPatternWindow::PaintPixel(int x, int y, Rgb colour) {
  Rgb shown;
  const std::uint32_t pixel = PixelOf(colour, &shown);
  xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &pixel);
  const xcb_point_t point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  xcb_poly_point(connection_, XCB_COORD_MODE_ORIGIN, window_, gc_, 1, &point);
  Sync();
}

}  // namespace velnor::test
