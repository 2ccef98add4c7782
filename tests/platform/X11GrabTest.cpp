// Grabs of a real X server at the depth the test session was started with:
// what was drawn comes back, an independent grab (xwd read by ImageMagick and
// Pillow) agrees, shared memory and the plain get-image agree, and the parts
// of an area past the screen's edge are white.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BitmapPixels.h"
#include "platform/TestPatternWindow.h"
#include "platform/X11ScreenSource.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

using test::ChannelDistance;
using test::PixelAt;
using test::Rgb;
using test::TestPatternWindow;

const std::vector<Rgb> kBars = {{0, 0, 0},    {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                {0, 0, 255},  {255, 255, 0},   {0, 128, 255}, {200, 100, 50},
                                {17, 34, 51}, {128, 128, 128}};
const std::vector<Rgb> kOtherBars = {{255, 0, 255}, {0, 255, 255}, {64, 64, 64},    {255, 128, 0},
                                     {10, 200, 90}, {90, 10, 200}, {250, 250, 250}, {1, 2, 3},
                                     {128, 0, 0},   {0, 0, 128}};
constexpr Rgb kMarker{255, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr int kBarWidth = 7;
constexpr int kBarHeight = 13;

// How far a colour may move when it passes through the display's channels.
int Reduction(const TestPatternWindow& window) {
  const int bits = window.ChannelBits();
  return bits >= 8 ? 0 : 256 >> bits;
}

class X11GrabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/tools/with-xsession.sh";
    unsetenv("VELNOR_NO_SHM");
    source_ = X11ScreenSource::Open();
  }

  // Bar `i` of a pattern whose top-left corner is at (left, top) of the
  // bitmap shows `shown[i]`, which is `drawn[i]` within the display's reduction.
  static void ExpectBars(const Bitmap& bitmap, int left, int top, const std::vector<Rgb>& shown,
                         const std::vector<Rgb>& drawn, int reduction) {
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const int x = left + static_cast<int>(i) * kBarWidth + kBarWidth / 2;
      const int y = top + kBarHeight / 2;
      const Rgb got = PixelAt(bitmap, x, y);
      EXPECT_EQ(got, shown[i]) << "bar " << i;
      EXPECT_LE(ChannelDistance(got, drawn[i]), reduction) << "bar " << i;
    }
  }

  static std::vector<Rgb> Shown(const TestPatternWindow& window, std::size_t count) {
    std::vector<Rgb> shown;
    for (std::size_t i = 0; i < count; ++i) shown.push_back(window.Shown(i));
    return shown;
  }

  std::unique_ptr<X11ScreenSource> source_;
};

TEST_F(X11GrabTest, FormatFollowsTheRootVisual) {
  struct Case {
    int depth;
    PixelFormat format;
    std::size_t tableSize;
  };
  const Case cases[] = {
      {24, PixelFormat::Xrgb32(), 0},    {30, PixelFormat::Xrgb2101010(), 0},
      {16, PixelFormat::Rgb565(), 0},    {15, PixelFormat::Rgb555(), 0},
      {8, PixelFormat::Indexed(8), 256},
  };
  const int depth = source_->Layout().depth;
  const Bitmap bitmap = source_->Grab(Rect{3, 5, 3 + 17, 5 + 4});
  bool known = false;
  for (const Case& c : cases) {
    if (c.depth != depth) continue;
    known = true;
    EXPECT_EQ(bitmap.Format(), c.format);
    EXPECT_EQ(bitmap.ColourTable().size(), c.tableSize);
  }
  EXPECT_TRUE(known) << "no expectation for depth " << depth;
  EXPECT_EQ(bitmap.Width(), 17);
  EXPECT_EQ(bitmap.Height(), 4);
  // Every scanline padded to 32 bits, as the server sends it.
  EXPECT_EQ(bitmap.Stride(), (17u * static_cast<unsigned>(bitmap.Depth()) + 31u) / 32u * 4u);
}

TEST_F(X11GrabTest, DrawnColoursComeBack) {
  TestPatternWindow window(37, 21, kBarWidth, kBarHeight, kBars);
  window.PaintPixel(0, 0, kMarker);  // top-left corner: catches flipped rows and columns
  const Rect area{37, 21, 37 + kBarWidth * 10, 21 + kBarHeight};

  const Bitmap part = source_->Grab(area);
  ASSERT_EQ(part.Width(), area.Width());
  ASSERT_EQ(part.Height(), area.Height());
  ExpectBars(part, 0, 0, Shown(window, kBars.size()), kBars, Reduction(window));
  EXPECT_LE(ChannelDistance(PixelAt(part, 0, 0), kMarker), Reduction(window));
  EXPECT_EQ(PixelAt(part, 1, 0), window.Shown(0));
  EXPECT_EQ(PixelAt(part, 0, 1), window.Shown(0));

  const Bitmap whole = source_->Grab(source_->PrimaryMonitor());
  ExpectBars(whole, 37, 21, Shown(window, kBars.size()), kBars, Reduction(window));
  EXPECT_LE(ChannelDistance(PixelAt(whole, 37, 21), kMarker), Reduction(window));
}

TEST_F(X11GrabTest, WholeScreenMatchesAnIndependentGrab) {
  TestPatternWindow window(101, 67, kBarWidth, kBarHeight, kBars);
  const Rect screen = source_->PrimaryMonitor();
  const Bitmap grabbed = source_->Grab(screen);

  test::TempDir dir;
  const std::string xwd = dir.File("root.xwd");
  const std::string png = dir.File("root.png");
  std::string output;
  ASSERT_EQ(test::RunCommand("xwd -root -silent -out " + test::ShellQuote(xwd), &output), 0)
      << output;
  ASSERT_EQ(test::RunCommand(
                "convert " + test::ShellQuote("xwd:" + xwd) + " " + test::ShellQuote("png:" + png),
                &output),
            0)
      << output;
  const auto oracle = test::DecodeWithPillow(png);
  ASSERT_TRUE(oracle.has_value());
  ASSERT_EQ(oracle->width, screen.Width());
  ASSERT_EQ(oracle->height, screen.Height());

  // ImageMagick widens narrow channels its own way; allow one channel step.
  const int tolerance = window.ChannelBits() > 8 ? 1 : Reduction(window);
  int mismatches = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const std::uint32_t want = oracle->At(x, y);
      const Rgb expected{static_cast<std::uint8_t>(want >> 16),
                         static_cast<std::uint8_t>(want >> 8), static_cast<std::uint8_t>(want)};
      const Rgb got = PixelAt(grabbed, x, y);
      if (ChannelDistance(got, expected) > tolerance && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int{got.red} << ","
                      << int{got.green} << "," << int{got.blue} << " want " << int{expected.red}
                      << "," << int{expected.green} << "," << int{expected.blue};
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(X11GrabTest, SharedMemoryAndPlainGetImageAgree) {
  TestPatternWindow window(30, 40, kBarWidth, kBarHeight, kBars);
  setenv("VELNOR_NO_SHM", "1", 1);
  const auto plain = X11ScreenSource::Open();
  unsetenv("VELNOR_NO_SHM");
  ASSERT_TRUE(source_->UsesSharedMemory());
  ASSERT_FALSE(plain->UsesSharedMemory());

  // An odd width, so the rows carry padding; and the whole screen, which
  // the plain path reads in strips (the last one shorter).
  const Rect small{27, 33, 27 + 101, 33 + 37};
  const Rect whole = source_->PrimaryMonitor();
  for (const Rect& area : {small, whole}) {
    SCOPED_TRACE(area.Width());
    const Bitmap viaShm = source_->Grab(area);
    const Bitmap viaPlain = plain->Grab(area);
    ASSERT_EQ(viaShm.Format(), viaPlain.Format());
    ASSERT_EQ(viaShm.Stride(), viaPlain.Stride());
    EXPECT_EQ(viaShm.ColourTable(), viaPlain.ColourTable());
    const auto used = static_cast<std::size_t>(area.Width() * viaShm.Depth() / 8);
    for (int y = 0; y < area.Height(); ++y) {
      ASSERT_EQ(std::vector<std::uint8_t>(viaShm.Row(y), viaShm.Row(y) + used),
                std::vector<std::uint8_t>(viaPlain.Row(y), viaPlain.Row(y) + used))
          << "row " << y;
    }
    if (area == small)
      ExpectBars(viaPlain, 3, 7, Shown(window, kBars.size()), kBars, Reduction(window));
  }
}

TEST_F(X11GrabTest, PreparedGrabGivesTheSamePixels) {
  // The resident program readies its segment when it goes into the tray;
  // the shots after it must show the screen as it is then, not as it was.
  TestPatternWindow window(40, 30, kBarWidth, kBarHeight, kBars);
  const Rect area{40, 30, 40 + kBarWidth * 10, 30 + kBarHeight};
  source_->Prepare(area);
  window.Paint(kOtherBars);
  const Bitmap shot = source_->Grab(area);
  ExpectBars(shot, 0, 0, Shown(window, kOtherBars.size()), kOtherBars, Reduction(window));
}

TEST_F(X11GrabTest, AreaPastTheScreenEdgeIsWhite) {
  const Rect screen = source_->PrimaryMonitor();
  const int w = screen.Width();
  const int h = screen.Height();
  TestPatternWindow topLeft(0, 0, kBarWidth, kBarHeight, {kBars[2]});
  TestPatternWindow bottomRight(w - kBarWidth, h - kBarHeight, kBarWidth, kBarHeight, {kBars[4]});
  struct Case {
    Rect area;
    const TestPatternWindow* window;  // the colour inside the screen
  };
  const Case cases[] = {
      {Rect{-3, -2, 5, 6}, &topLeft},
      {Rect{w - 4, h - 5, w + 6, h + 3}, &bottomRight},
      {Rect{w + 10, 0, w + 14, 3}, nullptr},  // wholly outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "area " << c.area.left << "," << c.area.top);
    const Bitmap bitmap = source_->Grab(c.area);
    ASSERT_EQ(bitmap.Width(), c.area.Width());
    ASSERT_EQ(bitmap.Height(), c.area.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        const int sx = c.area.left + x;
        const int sy = c.area.top + y;
        const bool onScreen = sx >= 0 && sy >= 0 && sx < w && sy < h;
        const Rgb want = onScreen ? c.window->Shown(0) : kWhite;
        ASSERT_EQ(PixelAt(bitmap, x, y), want) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(X11GrabTest, HeldBitmapKeepsItsPixelsAcrossGrabs) {
  // The resident program grabs again while an earlier shot may still be
  // held; a reused buffer must never change a bitmap someone holds.
  TestPatternWindow window(50, 50, kBarWidth, kBarHeight, kBars);
  const int reduction = Reduction(window);
  const Rect area{50, 50, 50 + kBarWidth * 10, 50 + kBarHeight};
  const std::vector<Rgb> firstShown = Shown(window, kBars.size());
  std::optional<Bitmap> first = source_->Grab(area);
  window.Paint(kOtherBars);
  const std::vector<Rgb> secondShown = Shown(window, kOtherBars.size());
  std::optional<Bitmap> second = source_->Grab(area);
  ExpectBars(*first, 0, 0, firstShown, kBars, reduction);
  ExpectBars(*second, 0, 0, secondShown, kOtherBars, reduction);

  // Once nobody holds them, later grabs of the same and of other sizes are right.
  first.reset();
  second.reset();
  window.Paint(kBars);
  const Bitmap third = source_->Grab(area);
  ExpectBars(third, 0, 0, firstShown, kBars, reduction);
  window.Paint(kOtherBars);
  const Bitmap wider = source_->Grab(Rect{area.left - 9, area.top, area.right, area.bottom + 2});
  ExpectBars(wider, 9, 0, secondShown, kOtherBars, reduction);
}

TEST_F(X11GrabTest, BitmapOutlivesItsSourceAndABorrowedConnectionStaysOpen) {
  TestPatternWindow window(12, 9, kBarWidth, kBarHeight, kBars);
  const Rect area{12, 9, 12 + kBarWidth * 10, 9 + kBarHeight};
  const std::vector<Rgb> shown = Shown(window, kBars.size());

  // Our own connection: the bitmap keeps what it needs after the source is gone.
  Bitmap kept = source_->Grab(area);
  source_.reset();
  ExpectBars(kept, 0, 0, shown, kBars, Reduction(window));

  // The tool kit's connection is used, never closed.
  xcb_connection_t* borrowed = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(borrowed), 0);
  {
    X11ScreenSource source(borrowed);
    ExpectBars(source.Grab(area), 0, 0, shown, kBars, Reduction(window));
  }
  EXPECT_EQ(xcb_connection_has_error(borrowed), 0);
  std::free(xcb_get_input_focus_reply(borrowed, xcb_get_input_focus(borrowed), nullptr));
  EXPECT_EQ(xcb_connection_has_error(borrowed), 0);
  xcb_disconnect(borrowed);
}

}  // namespace
}  // namespace velnor
