#pragma once
// A small X client of the tests' own: its own connection and an
// override-redirect window painted with known colours, so a grab can be
// judged against what was drawn.

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace velnor::test {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class TestPatternWindow {
 public:
  // Connects to $DISPLAY and maps a window at (x, y) of `barWidth` times the
  // number of colours by `height`, painted as vertical bars of `colours`.
  TestPatternWindow(int x, int y, int barWidth, int height, const std::vector<Rgb>& colours);
  ~TestPatternWindow();
  TestPatternWindow(const TestPatternWindow&) = delete;
  TestPatternWindow& operator=(const TestPatternWindow&) = delete;

  // Paints the bars again with new colours (same count) and waits until the
  // server has done it.
  void Paint(const std::vector<Rgb>& colours);

  // A single pixel in window coordinates.
  void PaintPixel(int x, int y, Rgb colour);

  // The colour the server really shows for bar `i` (a palette display gives
  // the nearest colour it could allocate; a masked one keeps the top bits
  // of each channel).
  Rgb Shown(std::size_t i) const { return shown_[i]; }

  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Window() const { return window_; }
  int Depth() const;
  // The bits of the narrowest channel of a masked display (8 on palette).
  int ChannelBits() const;

 private:
  std::uint32_t PixelOf(Rgb colour, Rgb* shown);
  void Sync();

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_visualtype_t* visual_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  int barWidth_;
  int height_;
  std::vector<Rgb> shown_;
};

}  // namespace velnor::test
