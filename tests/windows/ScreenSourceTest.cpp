// The Windows screen source against windows of known pixels that the test
// puts on screen itself: the grab shows them exactly at the display's own
// depth, the parts of an area past the screen's edge are white, the cursor
// is drawn with its masks at its hotspot only when asked for, and the
// foreground window's frame is found. The display's size and depth come
// from the session that runs the test (VELNOR_EXPECT_SCREEN: width, height
// and bits per pixel, e.g. "1280x1024x32").

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32ScreenSource.h"

namespace velnor {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
// Colours that every depth shows unchanged: full or no channel, which 5-bit
// channels and the palette's fixed colours hold exactly.
constexpr std::array<std::uint32_t, 8> kColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                   0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// The pixel at (x, y) of a test pattern that tells rows, columns and
// channels apart: bands of uneven width, no two neighbours alike.
std::uint32_t PatternAt(int x, int y) {
  return kColours.at(static_cast<std::size_t>((x / 3 + (y / 5) * 3 + (x == 0 ? 5 : 0)) % 8));
}

// Lets the window system run until `done` holds or about five seconds have
// passed (Wine hands a window's pixels to the X server in its own time).
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < 5000) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    Sleep(20);
  }
  return false;
}

// A few rounds of the message loop, for changes that nothing can be
// watched for.
void Pump() {
  int rounds = 0;
  PumpUntil([&] { return ++rounds > 10; });
}

// A window of known pixels: `colour(x, y)` for every pixel of its client
// area, painted again whenever the system asks.
class TestWindow {
 public:
  using Colour = std::function<std::uint32_t(int, int)>;

  TestWindow(DWORD style, DWORD extended, RECT place, Colour colour, HCURSOR cursor = nullptr)
      : colour_(std::move(colour)) {
    const wchar_t* className = Register(cursor);
    window_ = CreateWindowExW(extended, className, L"velnor test", style, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
  }
  ~TestWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // An undecorated window above all others at `place` (screen coordinates).
  static std::unique_ptr<TestWindow> Popup(RECT place, Colour colour, HCURSOR cursor = nullptr) {
    return std::make_unique<TestWindow>(WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, place,
                                        std::move(colour), cursor);
  }

  HWND Handle() const { return window_; }
  std::uint32_t ColourAt(int x, int y) const { return colour_(x, y); }

 private:
  static const wchar_t* Register(HCURSOR cursor) {
    // One class per cursor, as the class's cursor is what the system shows
    // over the window.
    static int classes = 0;
    name_ = L"VelnorTestWindow" + std::to_wstring(++classes);
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = &TestWindow::Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hCursor = cursor != nullptr ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    kind.lpszClassName = name_.c_str();
    RegisterClassExW(&kind);
    return name_.c_str();
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      // The message's parameter is the creation record's address.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetPropW(window, kSelf, create->lpCreateParams);
    }
    auto* self = static_cast<TestWindow*>(GetPropW(window, kSelf));
    if (message == WM_PAINT && self != nullptr) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      self->Paint(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_NCDESTROY) RemovePropW(window, kSelf);
    return DefWindowProcW(window, message, wParam, lParam);
  }

  void Paint(HWND window, HDC dc) const {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = colour_(x, y);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  }

  static constexpr const wchar_t* kSelf = L"VelnorTestWindow";
  static inline std::wstring name_;
  Colour colour_;
  HWND window_ = nullptr;
};

// Where `image` (grabbed of `area`) differs from `expected(screenX, screenY)`,
// read through the same rows the writers read: empty when nowhere, else the
// first difference in words.
std::string Difference(const Bitmap& image, const Rect& area,
                       const std::function<std::optional<std::uint32_t>(int, int)>& expected) {
  if (image.Width() != area.Width() || image.Height() != area.Height()) return "wrong size";
  std::vector<std::uint8_t> row(DibStride(image.Width(), 24));
  for (int y = 0; y < image.Height(); ++y) {
    image.ReadDibRow(y, 24, row.data());
    for (int x = 0; x < image.Width(); ++x) {
      const std::optional<std::uint32_t> want = expected(area.left + x, area.top + y);
      if (!want) continue;
      const std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * 3;
      const std::uint32_t got = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
      if (got != *want) {
        char text[96];
        std::snprintf(text, sizeof text, "screen (%d, %d): 0x%06X, expected 0x%06X", area.left + x,
                      area.top + y, static_cast<unsigned>(got), static_cast<unsigned>(*want));
        return text;
      }
    }
  }
  return {};
}

// What a cursor's inverting pixel makes of `colour`: every bit of the
// pixel's value flipped, which on a palette display is the colour at the
// flipped index.
std::uint32_t Inverted(Win32ScreenSource& source, std::uint32_t colour) {
  const Bitmap sample = source.Grab(Rect{0, 0, 1, 1});
  if (sample.Depth() > 8) return colour ^ 0xFFFFFFu;
  const std::vector<RgbQuad>& table = sample.ColourTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RgbQuad& e = table[i];
    if ((std::uint32_t{e.red} << 16 | std::uint32_t{e.green} << 8 | e.blue) == colour) {
      const RgbQuad& flipped = table.at(i ^ (table.size() - 1));
      return std::uint32_t{flipped.red} << 16 | std::uint32_t{flipped.green} << 8 | flipped.blue;
    }
  }
  ADD_FAILURE() << "the palette has no entry for the test colour";
  return colour ^ 0xFFFFFFu;
}

// Grabs `area` until it matches `expected` (the windows may still be on
// their way to the screen) and gives the last difference.
std::string GrabMatches(Win32ScreenSource& source, const Rect& area, bool cursor,
                        const std::function<std::optional<std::uint32_t>(int, int)>& expected) {
  std::string difference;
  PumpUntil([&] {
    const Bitmap image = cursor ? *source.GrabWithCursor(area) : source.Grab(area);
    difference = Difference(image, area, expected);
    return difference.empty();
  });
  return difference;
}

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class ScreenSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    width_ = GetSystemMetrics(SM_CXSCREEN);
    height_ = GetSystemMetrics(SM_CYSCREEN);
    // Out of the way of the windows under test.
    SetCursorPos(width_ / 2, height_ - 1);
  }
  Win32ScreenSource source_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(ScreenSourceTest, PrimaryMonitorAndDepthAreTheDisplays) {
  const char* screen = std::getenv("VELNOR_EXPECT_SCREEN");
  ASSERT_NE(screen, nullptr);
  int width = 0;
  int height = 0;
  int depth = 0;
  ASSERT_EQ(std::sscanf(screen, "%dx%dx%d", &width, &height, &depth), 3);
  EXPECT_EQ(source_.PrimaryMonitor(), (Rect{0, 0, width, height}));
  const Bitmap image = source_.Grab(source_.PrimaryMonitor());
  EXPECT_EQ(image.Width(), width);
  EXPECT_EQ(image.Height(), height);
  EXPECT_EQ(image.Depth(), depth);
  EXPECT_EQ(Win32ScreenSource::DisplayDepth(), depth);
  EXPECT_EQ(image.ColourTable().size(), image.Depth() <= 8 ? 1u << image.Depth() : 0u);
}

// Two pattern windows in the screen's opposite corners; areas inside, across
// and outside the screen's edges.
TEST_F(ScreenSourceTest, GrabShowsTheScreenAndWhitePastItsEdges) {
  const RECT topLeft{0, 0, 53, 41};
  const RECT bottomRight{width_ - 47, height_ - 38, width_, height_};
  auto first = TestWindow::Popup(topLeft, PatternAt);
  auto second = TestWindow::Popup(bottomRight, [](int x, int y) { return PatternAt(y, x); });
  ASSERT_NE(first->Handle(), nullptr);
  ASSERT_NE(second->Handle(), nullptr);
  auto expected = [&](int x, int y) -> std::optional<std::uint32_t> {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
    if (Inside(topLeft, x, y)) return first->ColourAt(x - topLeft.left, y - topLeft.top);
    if (Inside(bottomRight, x, y)) {
      return second->ColourAt(x - bottomRight.left, y - bottomRight.top);
    }
    return std::nullopt;  // whatever else the screen shows
  };
  struct Case {
    const char* name;
    Rect area;
  };
  const Case cases[] = {
      {"whole screen", source_.PrimaryMonitor()},
      {"inside, odd size", {2, 3, 51, 40}},
      {"across the top left", {-9, -6, 30, 20}},
      {"across the bottom right", {width_ - 20, height_ - 11, width_ + 13, height_ + 7}},
      {"outside", {-60, -40, -10, -5}},
      {"larger than the screen", {-3, -2, width_ + 5, height_ + 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrabMatches(source_, c.area, false, expected), "") << c.name;
  }
}

// A 16 x 16 monochrome cursor with its hotspot at (5, 7), not its corner: a
// black square at columns 4-11, rows 6-13, beside it two columns that invert
// the screen and one white column; everything else transparent.
enum class Ink { Clear, Black, White, Invert };
Ink CursorInk(int x, int y) {
  if (y < 6 || y > 13) return Ink::Clear;
  if (x >= 4 && x <= 11) return Ink::Black;
  if (x == 12 || x == 13) return Ink::Invert;
  if (x == 14) return Ink::White;
  return Ink::Clear;
}
constexpr int kCursorSize = 16;
constexpr int kHotX = 5;
constexpr int kHotY = 7;

HCURSOR MakeCursor() {
  std::array<std::uint8_t, kCursorSize * kCursorSize / 8> andMask{};
  std::array<std::uint8_t, kCursorSize * kCursorSize / 8> xorMask{};
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      const Ink ink = CursorInk(x, y);
      const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
      const std::size_t at = static_cast<std::size_t>(y * kCursorSize + x) / 8;
      if (ink == Ink::Clear || ink == Ink::Invert) andMask.at(at) |= bit;
      if (ink == Ink::White || ink == Ink::Invert) xorMask.at(at) |= bit;
    }
  }
  return CreateCursor(GetModuleHandleW(nullptr), kHotX, kHotY, kCursorSize, kCursorSize,
                      andMask.data(), xorMask.data());
}

TEST_F(ScreenSourceTest, CursorIsDrawnWithItsMasksAtItsHotspotOnlyWhenAsked) {
  HCURSOR cursor = MakeCursor();
  ASSERT_NE(cursor, nullptr);
  // A blue field in the bottom right corner, under the cursor in every case.
  const RECT field{width_ - 160, height_ - 120, width_, height_};
  auto window = TestWindow::Popup(
      field, [](int, int) { return kBlue; }, cursor);
  ASSERT_NE(window->Handle(), nullptr);
  // A monochrome cursor's black is the window-text colour.
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const std::uint32_t black =
      std::uint32_t{GetRValue(text)} << 16 | std::uint32_t{GetGValue(text)} << 8 | GetBValue(text);
  ASSERT_EQ(black, kBlack) << "the expected pixels below assume black window text";
  const std::uint32_t invertedBlue = Inverted(source_, kBlue);
  struct Case {
    const char* name;
    POINT mouse;
    bool drawn;  // the grab asks for the cursor
    bool shown;  // the cursor is not hidden
  };
  const Case cases[] = {
      {"inside the field", {width_ - 80, height_ - 60}, true, true},
      {"clipped at the screen's corner", {width_ - 8, height_ - 9}, true, true},
      {"not asked for", {width_ - 80, height_ - 60}, false, true},
      {"hidden", {width_ - 80, height_ - 60}, true, false},
  };
  for (const Case& c : cases) {
    SetCursorPos(c.mouse.x, c.mouse.y);
    SetCursor(cursor);
    if (!c.shown) ShowCursor(FALSE);
    auto expected = [&](int x, int y) -> std::optional<std::uint32_t> {
      if (!Inside(field, x, y)) return std::nullopt;
      const int cx = x - (c.mouse.x - kHotX);
      const int cy = y - (c.mouse.y - kHotY);
      const bool onCursor = cx >= 0 && cy >= 0 && cx < kCursorSize && cy < kCursorSize;
      if (!c.drawn || !c.shown || !onCursor) return kBlue;
      switch (CursorInk(cx, cy)) {
        case Ink::Black:
          return kBlack;
        case Ink::White:
          return kWhite;
        case Ink::Invert:
          return invertedBlue;
        case Ink::Clear:
          break;
      }
      return kBlue;
    };
    const Rect around{c.mouse.x - 20, c.mouse.y - 20, c.mouse.x + 20, c.mouse.y + 20};
    EXPECT_EQ(GrabMatches(source_, around, c.drawn, expected), "") << c.name;
    // The whole screen places it the same way.
    EXPECT_EQ(GrabMatches(source_, source_.PrimaryMonitor(), c.drawn, expected), "") << c.name;
    if (!c.shown) ShowCursor(TRUE);
  }
  DestroyCursor(cursor);
}

TEST_F(ScreenSourceTest, QueryCursorGivesPositionHotspotAndPremultipliedPixels) {
  HCURSOR cursor = MakeCursor();
  ASSERT_NE(cursor, nullptr);
  const RECT field{100, 100, 300, 260};
  auto window = TestWindow::Popup(
      field, [](int, int) { return kBlue; }, cursor);
  SetCursorPos(170, 150);
  SetCursor(cursor);
  Pump();
  SetCursor(cursor);
  const std::optional<CursorImage> image = source_.QueryCursor();
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->x, 170);
  EXPECT_EQ(image->y, 150);
  EXPECT_EQ(image->xHotspot, kHotX);
  EXPECT_EQ(image->yHotspot, kHotY);
  ASSERT_EQ(image->width, kCursorSize);
  ASSERT_EQ(image->height, kCursorSize);
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      // Clear, black, white, and for inverting the nearest a blend comes.
      constexpr std::array<std::uint32_t, 4> kBlended = {0, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
      const std::uint32_t want = kBlended.at(static_cast<std::size_t>(CursorInk(x, y)));
      EXPECT_EQ(image->argb.at(static_cast<std::size_t>(y * kCursorSize + x)), want)
          << "cursor pixel " << x << ", " << y;
    }
  }
  DestroyCursor(cursor);
}

TEST_F(ScreenSourceTest, ForegroundWindowsFrameHoldsItsClientArea) {
  // A framed window, as the user's windows are; its client area painted.
  TestWindow framed(WS_OVERLAPPEDWINDOW, 0, RECT{150, 120, 150 + 320, 120 + 210}, PatternAt);
  HWND handle = framed.Handle();
  ASSERT_NE(handle, nullptr);
  SetForegroundWindow(handle);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == handle; }));
  const WindowId id = source_.ForegroundWindow();
  ASSERT_NE(id, 0u);
  std::optional<Rect> frame;
  // The window manager may still be placing it.
  PumpUntil([&] {
    frame = source_.WindowRect(id);
    RECT outer;
    GetWindowRect(handle, &outer);
    return frame && *frame == (Rect{outer.left, outer.top, outer.right, outer.bottom});
  });
  ASSERT_TRUE(frame.has_value());
  // The outer frame as the window was made: size and place.
  EXPECT_EQ(frame->Width(), 320);
  EXPECT_EQ(frame->Height(), 210);
  RECT client;
  GetClientRect(handle, &client);
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  EXPECT_LE(frame->left, origin.x);
  EXPECT_LE(frame->top, origin.y);
  EXPECT_GE(frame->right, origin.x + client.right);
  EXPECT_GE(frame->bottom, origin.y + client.bottom);
  // The frame cut out of a grab shows the client's pixels where they are.
  EXPECT_EQ(
      GrabMatches(
          source_, *frame, false,
          [&](int x, int y) -> std::optional<std::uint32_t> {
            const RECT inner{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            if (!Inside(inner, x, y)) return std::nullopt;
            return framed.ColourAt(x - origin.x, y - origin.y);
          }),
      "");
}

TEST_F(ScreenSourceTest, NoFrameForWindowsThatShowNothing) {
  TestWindow framed(WS_OVERLAPPEDWINDOW, 0, RECT{150, 120, 470, 330}, PatternAt);
  HWND handle = framed.Handle();
  ASSERT_NE(handle, nullptr);
  const auto id = static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(handle));
  ASSERT_TRUE(source_.WindowRect(id).has_value());
  struct Case {
    const char* name;
    int show;
  };
  for (const Case& c : {Case{"minimised", SW_MINIMIZE}, Case{"hidden", SW_HIDE}}) {
    ShowWindow(handle, c.show);
    Pump();
    EXPECT_EQ(source_.WindowRect(id), std::nullopt) << c.name;
    ShowWindow(handle, SW_RESTORE);
  }
  EXPECT_EQ(source_.WindowRect(0), std::nullopt);
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  const auto goneId = static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(gone));
  DestroyWindow(gone);
  EXPECT_EQ(source_.WindowRect(goneId), std::nullopt) << "destroyed";
}

}  // namespace
}  // namespace velnor
