#include "platform/win32/Win32ScreenSource.h"

#include <windows.h>
// windows.h first: the desktop window manager's header builds on it.
#include <dwmapi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "common/StageTrace.h"

namespace velnor {

namespace {

const char* const kScreenUnreadable = "The screen could not be read";

// Window handles carry 32 significant bits, so that 32- and 64-bit programs
// can pass them to each other: cut to 32 bits on the way out, sign-extended
// on the way back.
WindowId IdOf(HWND window) {
  return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

HWND HandleOf(WindowId window) {
  // A handle is a number the system gave out, typed as a pointer; nothing
  // is ever read through it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

// The screen's device context for as long as the object lives.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {
    if (dc_ == nullptr) throw VelnorError(kScreenUnreadable);
  }
  ~ScreenDc() { ReleaseDC(nullptr, dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// A memory device context compatible with `like`; whatever was selected into
// it goes back in before it is deleted.
class MemoryDc {
 public:
  explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {
    if (dc_ == nullptr) throw EOutOfResources();
  }
  ~MemoryDc() {
    if (bitmap_ != nullptr) SelectObject(dc_, bitmap_);
    if (palette_ != nullptr) SelectPalette(dc_, palette_, FALSE);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }

  void Select(HBITMAP bitmap) {
    HGDIOBJ old = SelectObject(dc_, bitmap);
    if (old == nullptr) throw EOutOfResources();
    if (bitmap_ == nullptr) bitmap_ = old;
  }
  // Puts the context's first bitmap back, setting free the one selected.
  void Deselect() {
    if (bitmap_ != nullptr) SelectObject(dc_, bitmap_);
    bitmap_ = nullptr;
  }
  void Select(HPALETTE palette) {
    HPALETTE old = SelectPalette(dc_, palette, FALSE);
    if (old != nullptr && palette_ == nullptr) palette_ = old;
  }

 private:
  HDC dc_;
  HGDIOBJ bitmap_ = nullptr;
  HPALETTE palette_ = nullptr;
};

// A GDI object (bitmap, palette) deleted with the owner.
template <typename Handle>
class GdiObject {
 public:
  explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
  ~GdiObject() {
    if (handle_ != nullptr) DeleteObject(handle_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Handle Get() const { return handle_; }

 private:
  Handle handle_;
};

// A header with room for the largest colour table (8 bits).
struct DibInfo {
  BITMAPINFOHEADER header;
  std::array<RGBQUAD, 256> colours;
};

// The bits per pixel of bitmaps compatible with the screen `dc` shows.
int DepthOf(HDC dc) {
  switch (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES)) {
    case 32:
      return 32;
    case 24:
      return 24;
    case 16:
    case 15:
      return 16;
    case 8:
      return 8;
    case 4:
      return 4;
    case 1:
      return 1;
    default:
      throw VelnorError("Unsupported display pixel format");
  }
}

// How the rows that GetDIBits hands out at `depth` are laid out.
PixelFormat DibFormat(int depth) {
  switch (depth) {
    case 32:
      return PixelFormat::Xrgb32();
    case 24:
      return PixelFormat::Bgr24();
    case 16:
      return PixelFormat::Rgb555();
    default:
      return PixelFormat::Indexed(depth);
  }
}

// The colours that the display's pixel values stand for, as a logical
// palette, so that rows read through it keep the screen's indices.
HPALETTE SystemPalette(HDC screen, int depth) {
  if ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) == 0) return nullptr;
  const UINT entries = 1u << depth;
  struct {
    WORD version;
    WORD count;
    std::array<PALETTEENTRY, 256> entries;
  } palette{0x300, static_cast<WORD>(entries), {}};
  if (GetSystemPaletteEntries(screen, 0, entries, palette.entries.data()) == 0) return nullptr;
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

// The cursor on screen, with the spot that marks the mouse position.
struct ScreenCursor {
  HCURSOR handle = nullptr;
  POINT position{};
  int xHotspot = 0;
  int yHotspot = 0;
  int width = 0;
  int height = 0;
};

// The cursor the system shows, whichever program set it; nothing when it is
// hidden or its shape cannot be read (then there is no hotspot to place it
// by, and a shot without a cursor is better than one with it misplaced).
std::optional<ScreenCursor> CurrentCursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info) || (info.flags & CURSOR_SHOWING) == 0 || info.hCursor == nullptr) {
    return std::nullopt;
  }
  ICONINFO icon{};
  if (!GetIconInfo(info.hCursor, &icon)) return std::nullopt;
  // The query hands over copies of the masks: the size is read, then they go.
  GdiObject<HBITMAP> mask(icon.hbmMask);
  GdiObject<HBITMAP> colour(icon.hbmColor);
  BITMAP shape{};
  if (GetObjectW(colour.Get() != nullptr ? colour.Get() : mask.Get(), sizeof shape, &shape) == 0) {
    return std::nullopt;
  }
  ScreenCursor cursor;
  cursor.handle = info.hCursor;
  cursor.position = info.ptScreenPos;
  cursor.xHotspot = static_cast<int>(icon.xHotspot);
  cursor.yHotspot = static_cast<int>(icon.yHotspot);
  cursor.width = shape.bmWidth;
  // A cursor without colours keeps its AND and XOR masks one above the other.
  cursor.height = colour.Get() != nullptr ? shape.bmHeight : shape.bmHeight / 2;
  if (cursor.width <= 0 || cursor.height <= 0) return std::nullopt;
  return cursor;
}

// Draws `cursor` with its masks, hotspot on the mouse, onto `dc` whose point
// (0, 0) is the screen's (left, top). A monochrome cursor's two colours are
// white and the window-text colour.
void DrawCursor(HDC dc, const ScreenCursor& cursor, int left, int top) {
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawIconEx(dc, cursor.position.x - cursor.xHotspot - left,
             cursor.position.y - cursor.yHotspot - top, cursor.handle, 0, 0, 0, nullptr, DI_NORMAL);
}

// A 32-bit top-down section of `width` x `height` pixels selected into `dc`,
// filled with `fill`.
HBITMAP Section(MemoryDc& dc, int width, int height, COLORREF fill, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HBITMAP section = CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, bits, nullptr, 0);
  if (section == nullptr) throw EOutOfResources();
  dc.Select(section);
  const RECT whole{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc.Get(), &whole, brush);
  DeleteObject(brush);
  return section;
}

}  // namespace

int Win32ScreenSource::DisplayDepth() {
  ScreenDc screen;
  return DepthOf(screen.Get());
}

Rect Win32ScreenSource::PrimaryMonitor() {
  // The primary monitor's top-left corner is the origin of the screen.
  return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Bitmap Win32ScreenSource::Grab(const Rect& area) { return GrabScreen(area, false); }

std::optional<Bitmap> Win32ScreenSource::GrabWithCursor(const Rect& area) {
  return GrabScreen(area, true);
}

Bitmap Win32ScreenSource::GrabScreen(const Rect& area, bool cursor) {
  const int width = std::max(area.Width(), 0);
  const int height = std::max(area.Height(), 0);
  ScreenDc screen;
  const int depth = DepthOf(screen.Get());
  const std::size_t stride = DibStride(width, depth);
  const auto rows = static_cast<std::size_t>(height);
  if (rows != 0 && stride > std::numeric_limits<std::size_t>::max() / rows) {
    throw EOutOfResources();
  }
  GdiObject<HPALETTE> palette(depth <= 8 ? SystemPalette(screen.Get(), depth) : nullptr);
  if (width == 0 || height == 0) return Bitmap(width, height, DibFormat(depth));

  MemoryDc memory(screen.Get());
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  if (bitmap.Get() == nullptr) throw EOutOfResources();
  memory.Select(bitmap.Get());
  // White wherever the area passes the screen's edge.
  PatBlt(memory.Get(), 0, 0, width, height, WHITENESS);
  const int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int left = std::max(area.left, screenLeft);
  const int top = std::max(area.top, screenTop);
  const int right = std::min(area.right, screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN));
  const int bottom = std::min(area.bottom, screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  if (right > left && bottom > top &&
      !BitBlt(memory.Get(), left - area.left, top - area.top, right - left, bottom - top,
              screen.Get(), left, top, SRCCOPY)) {
    throw VelnorError(kScreenUnreadable);
  }
  // Under Wine the copy from the screen is most of a shot's grab.
  StageTrace::Mark("screen copy");
  if (cursor) {
    if (const std::optional<ScreenCursor> shape = CurrentCursor()) {
      DrawCursor(memory.Get(), *shape, area.left, area.top);
    }
  }
  // GetDIBits reads a bitmap that no device context holds.
  memory.Deselect();
  if (palette.Get() != nullptr) memory.Select(palette.Get());

  std::shared_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[stride * rows]);
  if (pixels == nullptr) throw EOutOfResources();
  DibInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top row first, as a Bitmap holds them
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(depth);
  info.header.biCompression = BI_RGB;
  if (GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(height), pixels.get(),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != height) {
    throw VelnorError(kScreenUnreadable);
  }
  std::vector<RgbQuad> table;
  if (depth <= 8) {
    table.resize(std::size_t{1} << depth);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const RGBQUAD& entry = info.colours.at(i);
      table[i] = RgbQuad{entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0};
    }
  }
  std::uint8_t* data = pixels.get();
  return Bitmap::Wrap(width, height, DibFormat(depth), data, stride, std::move(pixels),
                      std::move(table));
}

std::optional<CursorImage> Win32ScreenSource::QueryCursor() {
  const std::optional<ScreenCursor> cursor = CurrentCursor();
  if (!cursor) return std::nullopt;
  // The cursor drawn once over black and once over white: what it adds over
  // black is its premultiplied colour, how much of the white still shows
  // through is what it lets pass. A pixel that inverts the screen comes out
  // as opaque white, the nearest a blend can come to it.
  ScreenDc screen;
  MemoryDc overBlack(screen.Get());
  MemoryDc overWhite(screen.Get());
  void* blackBits = nullptr;
  void* whiteBits = nullptr;
  GdiObject<HBITMAP> black(
      Section(overBlack, cursor->width, cursor->height, RGB(0, 0, 0), &blackBits));
  GdiObject<HBITMAP> white(
      Section(overWhite, cursor->width, cursor->height, RGB(255, 255, 255), &whiteBits));
  for (HDC dc : {overBlack.Get(), overWhite.Get()}) {
    DrawIconEx(dc, 0, 0, cursor->handle, 0, 0, 0, nullptr, DI_NORMAL);
  }
  GdiFlush();
  CursorImage image;
  image.x = cursor->position.x;
  image.y = cursor->position.y;
  image.xHotspot = cursor->xHotspot;
  image.yHotspot = cursor->yHotspot;
  image.width = cursor->width;
  image.height = cursor->height;
  const std::size_t count =
      static_cast<std::size_t>(cursor->width) * static_cast<std::size_t>(cursor->height);
  image.argb.resize(count);
  const auto* onBlack = static_cast<const std::uint32_t*>(blackBits);
  const auto* onWhite = static_cast<const std::uint32_t*>(whiteBits);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t b = onBlack[i] & 0xFFFFFFu;
    const int passed =
        static_cast<int>((onWhite[i] >> 8) & 0xFFu) - static_cast<int>((onBlack[i] >> 8) & 0xFFu);
    if (passed < 0) {
      image.argb[i] = 0xFFFFFFFFu;
      continue;
    }
    const auto alpha = static_cast<std::uint32_t>(255 - passed);
    image.argb[i] = (alpha << 24) | b;
  }
  return image;
}

WindowId Win32ScreenSource::ForegroundWindow() { return IdOf(GetForegroundWindow()); }

std::optional<Rect> Win32ScreenSource::WindowRect(WindowId window) {
  HWND handle = HandleOf(window);
  if (window == 0 || !IsWindow(handle)) return std::nullopt;
  // A window that shows no pixels (hidden, or minimised to the task bar) has
  // nothing to cut out: the shot falls back to the whole screen instead of
  // a white picture of where it once was.
  if (!IsWindowVisible(handle) || IsIconic(handle)) return std::nullopt;
  // Where the desktop window manager draws the frame, its bounds leave out
  // the invisible borders that take the mouse for resizing.
  RECT frame{};
  if (SUCCEEDED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) &&
      frame.right > frame.left && frame.bottom > frame.top) {
    return Rect{frame.left, frame.top, frame.right, frame.bottom};
  }
  if (!GetWindowRect(handle, &frame)) return std::nullopt;
  return Rect{frame.left, frame.top, frame.right, frame.bottom};
}

}  // namespace velnor
