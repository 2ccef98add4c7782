/*
 * Reads the X server's screen through one shared connection. The constructor fixes the root's
 * pixel layout and decides which of MIT-SHM, XFixes and RandR can be used, and every later call
 * goes by those flags. Grab clips the requested area to the root, and GrabInside tries a
 * shared-memory grab first, falling back to a strip-wise get-image. Both paths end in Finish,
 * which either wraps the server's bytes in a Bitmap that keeps their owner alive or repacks
 * indexed rows into a new bitmap with a colour table. Prepare warms the reused shared segment, and
 * the window queries find the active window through _NET_ACTIVE_WINDOW or the input focus and
 * measure its top-level frame.
 */
#include "platform/X11ScreenSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include "common/Errors.h"
#include "platform/ShmSegment.h"
#include "platform/XcbConnection.h"
#include "platform/XcbReply.h"

namespace velnor {

namespace {

// Maps the X visual class to VisualKind; any class outside the five named ones, TrueColor
// included, comes back as TrueColor.
VisualKind KindOf(std::uint8_t visualClass) {
  switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY:
      return VisualKind::StaticGray;
    case XCB_VISUAL_CLASS_GRAY_SCALE:
      return VisualKind::GrayScale;
    case XCB_VISUAL_CLASS_STATIC_COLOR:
      return VisualKind::StaticColor;
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
      return VisualKind::PseudoColor;
    case XCB_VISUAL_CLASS_DIRECT_COLOR:
      return VisualKind::DirectColor;
    default:
      return VisualKind::TrueColor;
  }
}

// Fills the layout from the connection setup. The pixmap format whose depth equals the root depth
// gives bits per pixel and scanline pad. The root visual, found among the allowed depths, gives
// class, channel masks and colormap size. Byte order, bit order and the bitmap unit are
// screen-wide setup values.
ServerPixelLayout ReadLayout(const xcb_setup_t* setup, const xcb_screen_t& screen) {
  ServerPixelLayout layout;
  layout.depth = screen.root_depth;
  bool formatFound = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == screen.root_depth) {
      layout.bitsPerPixel = it.data->bits_per_pixel;
      layout.scanlinePad = it.data->scanline_pad;
      formatFound = true;
      break;
    }
  }
  bool visualFound = false;
  // The outer loop tests visualFound because the inner break only leaves one depth's list of
  // visuals.
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0 && !visualFound;
       xcb_depth_next(&depths)) {
    for (auto it = xcb_depth_visuals_iterator(depths.data); it.rem > 0; xcb_visualtype_next(&it)) {
      if (it.data->visual_id == screen.root_visual) {
        layout.visual = KindOf(it.data->_class);
        layout.redMask = it.data->red_mask;
        layout.greenMask = it.data->green_mask;
        layout.blueMask = it.data->blue_mask;
        layout.colormapEntries = it.data->colormap_entries;
        visualFound = true;
        break;
      }
    }
  }
  // If either table lacks the root's entry, its fields stay unset, so the source refuses to start
  // instead of grabbing with guessed sizes.
  if (!formatFound || !visualFound) throw VelnorError("Unsupported display pixel format");
  layout.imageMsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  layout.bitmapMsbFirst = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_MSB_FIRST;
  layout.bitmapUnit = setup->bitmap_format_scanline_unit;
  layout.Format();  // throws now rather than at the first grab
  return layout;
}

// A null answer counts as absent, so a failed query only turns the extension off.
bool ExtensionPresent(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
  return data != nullptr && data->present != 0;
}

// Only the exact value 1 turns shared memory off; any other value, or none, leaves the choice to
// the server.
bool SharedMemoryForbidden() {
  const char* value = std::getenv("VELNOR_NO_SHM");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

// The connection is opened before the source exists; if the constructor throws, the shared pointer
// it was moved into closes it again.
std::unique_ptr<X11ScreenSource> X11ScreenSource::Open(const char* display, bool sharedMemory) {
  return std::unique_ptr<X11ScreenSource>(
      new X11ScreenSource(XcbConnection::Open(display), sharedMemory));
}

// A borrowed connection always asks for shared memory; VELNOR_NO_SHM and the server can still turn
// it off.
X11ScreenSource::X11ScreenSource(xcb_connection_t* borrowed)
    : X11ScreenSource(XcbConnection::Borrow(borrowed), true) {}

X11ScreenSource::X11ScreenSource(std::shared_ptr<XcbConnection> connection, bool sharedMemory)
    : connection_(std::move(connection)) {
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  // ReadLayout throws on an unsupported pixel format, so construction fails before any extension
  // request is sent.
  layout_ = ReadLayout(xcb_get_setup(c), connection_->Screen());

  // The prefetches put all the QueryExtension requests on the wire together, so each
  // ExtensionPresent check below waits on an answer already in flight instead of costing a round
  // trip of its own.
  if (sharedMemory) xcb_prefetch_extension_data(c, &xcb_shm_id);
  xcb_prefetch_extension_data(c, &xcb_xfixes_id);
  xcb_prefetch_extension_data(c, &xcb_randr_id);

  // Shared memory needs all of these: it was asked for, VELNOR_NO_SHM does not forbid it, the
  // extension is present, and it answers its version query. Otherwise useShm_ stays false.
  if (sharedMemory && !SharedMemoryForbidden() && ExtensionPresent(c, &xcb_shm_id)) {
    auto version =
        TakeReply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), &error), &error);
    useShm_ = version != nullptr;
  }
  if (ExtensionPresent(c, &xcb_xfixes_id)) {
    // The server only answers cursor requests once the client has said
    // which version it speaks.
    auto version = TakeReply(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), &error), &error);
    // A failed query and a 0.x answer both leave xfixes_ false, and QueryCursor then returns
    // nullopt without asking the server.
    xfixes_ = version != nullptr && version->major_version >= 1;
  }
  if (ExtensionPresent(c, &xcb_randr_id)) {
    auto version = TakeReply(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), &error), &error);
    // The primary output arrived with 1.3.
    randr_ = version != nullptr && (version->major_version > 1 ||
                                    (version->major_version == 1 && version->minor_version >= 3));
  }
}

X11ScreenSource::~X11ScreenSource() = default;

// Follows the primary output to its CRTC and takes the CRTC's geometry. Each missing step falls
// back to the whole root rectangle: no RandR 1.3, no primary output, an output without a CRTC, or
// a CRTC of zero size.
Rect X11ScreenSource::PrimaryMonitor() {
  const xcb_screen_t& screen = connection_->Screen();
  const Rect whole{0, 0, screen.width_in_pixels, screen.height_in_pixels};
  if (!randr_) return whole;
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  auto primary = TakeReply(
      xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, screen.root), &error),
      &error);
  if (primary == nullptr || primary->output == XCB_NONE) return whole;
  auto output =
      TakeReply(xcb_randr_get_output_info_reply(
                    c, xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME), &error),
                &error);
  if (output == nullptr || output->crtc == XCB_NONE) return whole;
  auto crtc = TakeReply(xcb_randr_get_crtc_info_reply(
                            c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), &error),
                        &error);
  if (crtc == nullptr || crtc->width == 0 || crtc->height == 0) return whole;
  // Rect takes right and bottom edges, so a 1920x1080 CRTC at (1920, 0) gives {1920, 0, 3840,
  // 1080}.
  return Rect{crtc->x, crtc->y, crtc->x + crtc->width, crtc->y + crtc->height};
}

// Clips the area to the root: left and top are raised to 0, and right and bottom are lowered to
// the screen size. Width and height keep the unclipped size, so the result always has the area's
// own dimensions; negative sizes become 0.
Bitmap X11ScreenSource::Grab(const Rect& area) {
  const xcb_screen_t& screen = connection_->Screen();
  const int width = std::max(area.Width(), 0);
  const int height = std::max(area.Height(), 0);
  const int left = std::max(area.left, 0);
  const int top = std::max(area.top, 0);
  const int right = std::min(area.right, static_cast<int>(screen.width_in_pixels));
  const int bottom = std::min(area.bottom, static_cast<int>(screen.height_in_pixels));
  const bool inside = right > left && bottom > top;
  // Only when clipping changed nothing is the grab returned as it is, with no extra copy.
  if (inside && left == area.left && top == area.top && right == area.right &&
      bottom == area.bottom) {
    return GrabInside(left, top, right - left, bottom - top);
  }
  // The area passes the root's edge: the screen's part goes into a white
  // bitmap of the whole area.
  if (!inside) {
    // An area that lies wholly off screen asks the server for nothing.
    return Bitmap(width, height, layout_.Format(), ColourTable());
  }
  const Bitmap part = GrabInside(left, top, right - left, bottom - top);
  Bitmap result(width, height, part.Format(), part.ColourTable());
  result.CopyFrom(part, area.left - left, area.top - top);
  return result;
}

// Does nothing without shared memory or for an area off screen; it clips the same way Grab does.
void X11ScreenSource::Prepare(const Rect& area) {
  if (!useShm_) return;
  const xcb_screen_t& screen = connection_->Screen();
  const int left = std::max(area.left, 0);
  const int top = std::max(area.top, 0);
  const int right = std::min(area.right, static_cast<int>(screen.width_in_pixels));
  const int bottom = std::min(area.bottom, static_cast<int>(screen.height_in_pixels));
  if (right <= left || bottom <= top) return;
  // One grab that nobody keeps: the server writes every page of the new
  // segment, and reading one byte a page maps them into this process too.
  const std::optional<Bitmap> warm =
      GrabShared(left, top, right - left, bottom - top, layout_.BytesPerLine(right - left));
  if (!warm) return;
  // volatile keeps the page-touching reads from being dropped as dead code.
  volatile std::uint8_t sink = 0;
  for (int y = 0; y < warm->Height(); ++y) {
    const std::uint8_t* row = warm->Row(y);
    // Stepping 4096 bytes along each row reads one byte per 4 KiB page that the row spans.
    for (std::size_t x = 0; x < warm->Stride(); x += 4096)
      sink = static_cast<std::uint8_t>(sink ^ row[x]);
  }
}

// Shared memory is tried first. A nullopt from GrabShared (no segment, a refused request or a
// short reply) falls through to the plain get-image for this grab.
Bitmap X11ScreenSource::GrabInside(int x, int y, int width, int height) {
  const std::size_t stride = layout_.BytesPerLine(width);
  if (useShm_) {
    if (auto bitmap = GrabShared(x, y, width, height, stride)) return std::move(*bitmap);
  }
  return GrabPlain(x, y, width, height, stride);
}

std::optional<Bitmap> X11ScreenSource::GrabShared(int x, int y, int width, int height,
                                                  std::size_t stride) {
  const auto rows = static_cast<std::size_t>(height);
  // stride * rows must fit in size_t; an area too large to address is an out-of-resources error,
  // not a segment that wrapped round to a small size.
  if (rows != 0 && stride > std::numeric_limits<std::size_t>::max() / rows) {
    throw EOutOfResources();
  }
  const std::size_t size = stride * rows;
  // A segment that an earlier bitmap still holds is left to that bitmap;
  // overwriting it would change a shot that is still being written.
  if (segment_ == nullptr || segment_.use_count() > 1 || segment_->Size() < size) {
    // Released before Create, so an old segment that nothing else holds is gone before the new one
    // is made, and the two never exist at the same time.
    segment_.reset();
    segment_ = ShmSegment::Create(connection_, size);
    if (segment_ == nullptr) {
      // A segment that cannot be made switches this source to plain grabs for good, not just for
      // this shot.
      useShm_ = false;
      return std::nullopt;
    }
  }
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  auto reply = TakeReply(
      xcb_shm_get_image_reply(
          c,
          xcb_shm_get_image(c, connection_->Root(), static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                            static_cast<std::uint16_t>(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                            segment_->Id(), 0),
          &error),
      &error);
  // A reply shorter than stride * height means the server wrote fewer bytes than the rows need;
  // GrabInside then falls back to a plain grab.
  if (reply == nullptr || reply->size < size) return std::nullopt;
  // segment_ is passed as the keeper. A wrapped bitmap holds it and raises its use count, which
  // stops the next grab from overwriting it.
  return Finish(width, height, segment_->Data(), stride, segment_);
}

namespace {

// A plain grab of a large area is asked for in strips of about this many
// bytes, one after the other. A whole screen in one reply is more than the
// socket holds, so the server first copies all of it into a buffer of its
// own (fresh memory on every grab) and sends it from there; a strip the
// socket takes at once goes out directly. At 1920x1080 the strips took 3 to
// 4 ms against 4 to 39 ms for one reply.
constexpr std::size_t kStripBytes = std::size_t{512} << 10;

}  // namespace

// Splits the area into strips of rowsPerStrip rows. For example, a 1920-pixel row at 4 bytes per
// pixel has stride 7680, so 524288 / 7680 gives 68 rows per strip, and 1080 rows take 16 requests.
Bitmap X11ScreenSource::GrabPlain(int x, int y, int width, int height, std::size_t stride) {
  xcb_connection_t* c = connection_->Get();
  const auto rows = static_cast<std::size_t>(height);
  const std::size_t rowsPerStrip =
      std::max<std::size_t>(1, stride == 0 ? rows : kStripBytes / stride);
  // Reads rows [top, top + count) of the area; nullptr when the server refuses.
  auto readStrip = [&](std::size_t top, std::size_t count) {
    xcb_generic_error_t* error = nullptr;
    auto reply = TakeReply(
        xcb_get_image_reply(
            c,
            xcb_get_image(
                c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_->Root(), static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(static_cast<std::size_t>(y) + top),
                static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(count), ~0u),
            &error),
        &error);
    if (reply == nullptr) throw VelnorError("The screen could not be read");
    // A negative length from libxcb counts as 0.
    const auto length =
        static_cast<std::size_t>(std::max(xcb_get_image_data_length(reply.get()), 0));
    // The reply must hold count full rows; with a zero stride there is nothing to check.
    if (stride != 0 && length / stride < count) throw VelnorError("The screen could not be read");
    return reply;
  };

  // A single strip needs neither a copy nor a server grab.
  if (rows <= rowsPerStrip) {
    auto reply = readStrip(0, rows);
    std::uint8_t* pixels = xcb_get_image_data(reply.get());
    // The reply itself holds the pixels; the bitmap keeps it instead of a copy.
    std::shared_ptr<xcb_get_image_reply_t> keeper(reply.release(), XcbFree{});
    return Finish(width, height, pixels, stride, std::move(keeper));
  }
  // Checked only here, because the single-strip path never multiplies stride by rows.
  if (stride > std::numeric_limits<std::size_t>::max() / rows) throw EOutOfResources();
  // Not filled first: every byte comes from a strip.
  std::shared_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[stride * rows]);
  if (pixels == nullptr) throw EOutOfResources();
  // No other client draws between the strips, so they show one moment of
  // the screen, as one reply would. The server lets go when we do, or when
  // the connection ends.
  struct ServerHold {
    xcb_connection_t* c;
    explicit ServerHold(xcb_connection_t* connection) : c(connection) { xcb_grab_server(c); }
    ~ServerHold() {
      // Runs on every exit, a throw from readStrip included, so the server is never left grabbed.
      // The flush sends the ungrab now instead of with the next request.
      xcb_ungrab_server(c);
      xcb_flush(c);
    }
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;
  } hold(c);
  // The last strip takes what is left; for example, 1080 rows in strips of 68 end with 1080 - 15 *
  // 68 = 60 rows.
  for (std::size_t top = 0; top < rows; top += rowsPerStrip) {
    const std::size_t count = std::min(rowsPerStrip, rows - top);
    auto reply = readStrip(top, count);
    std::memcpy(pixels.get() + top * stride, xcb_get_image_data(reply.get()), count * stride);
  }
  std::uint8_t* data = pixels.get();
  // data is read before the call, because the order in which arguments are evaluated is
  // unspecified and moving pixels into the keeper would empty it.
  return Finish(width, height, data, stride, std::move(pixels));
}

// When the layout says the bytes already match the bitmap format, they are wrapped without a copy,
// and keeper holds their owner alive. Otherwise each row is repacked into a freshly allocated
// bitmap, and keeper is released on return, so the segment or reply can be reused at once.
Bitmap X11ScreenSource::Finish(int width, int height, std::uint8_t* pixels, std::size_t stride,
                               std::shared_ptr<void> keeper) {
  const PixelFormat format = layout_.Format();
  std::vector<RgbQuad> table = ColourTable();
  if (layout_.WrapsDirectly()) {
    return Bitmap::Wrap(width, height, format, pixels, stride, std::move(keeper), std::move(table));
  }
  Bitmap bitmap(width, height, format, std::move(table));
  for (int y = 0; y < height; ++y) {
    layout_.RepackIndexedRow(pixels + static_cast<std::size_t>(y) * stride, width, bitmap.Row(y));
  }
  return bitmap;
}

// Formats above 8 bits per pixel have no table. Otherwise the table has 2^bpp entries, filled from
// the default colormap for its first ColormapColours() pixels, or from the layout's masks when the
// visual reports no colormap colours.
std::vector<RgbQuad> X11ScreenSource::ColourTable() {
  const PixelFormat format = layout_.Format();
  if (format.bitsPerPixel > 8) return {};
  const int colours = layout_.ColormapColours();
  if (colours == 0) return layout_.MaskedColourTable();

  // Entries beyond what the server answers keep RgbQuad's default value.
  std::vector<RgbQuad> table(std::size_t{1} << format.bitsPerPixel);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(colours));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i);
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  auto reply =
      TakeReply(xcb_query_colors_reply(
                    c,
                    xcb_query_colors(c, connection_->Screen().default_colormap,
                                     static_cast<std::uint32_t>(pixels.size()), pixels.data()),
                    &error),
                &error);
  // Without an answer the table keeps its defaults, except that a 1-bit table gets white as pixel
  // 1.
  if (reply == nullptr) {
    if (format.bitsPerPixel == 1) table[1] = RgbQuad{255, 255, 255, 0};
    return table;
  }
  const xcb_rgb_t* rgb = xcb_query_colors_colors(reply.get());
  // Clamped to the table size, so a longer answer cannot write past the table's end.
  const auto count =
      std::min(static_cast<std::size_t>(std::max(xcb_query_colors_colors_length(reply.get()), 0)),
               table.size());
  for (std::size_t i = 0; i < count; ++i) {
    // X gives 16 bits per channel; shifting right by 8 keeps the high byte, so 0xFFFF becomes 255.
    table[i] = RgbQuad{static_cast<std::uint8_t>(rgb[i].blue >> 8),
                       static_cast<std::uint8_t>(rgb[i].green >> 8),
                       static_cast<std::uint8_t>(rgb[i].red >> 8), 0};
  }
  return table;
}

// Returns the cursor image with its position and hotspot. A reply is accepted only if its pixel
// array holds at least width * height words.
std::optional<CursorImage> X11ScreenSource::QueryCursor() {
  if (!xfixes_) return std::nullopt;
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  auto reply = TakeReply(
      xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), &error), &error);
  if (reply == nullptr || reply->width == 0 || reply->height == 0) return std::nullopt;
  // Both factors are at most 65535, so their product fits even in a 32-bit size_t.
  const std::size_t count = std::size_t{reply->width} * reply->height;
  const int length = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
  if (length < 0 || static_cast<std::size_t>(length) < count) return std::nullopt;
  const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
  CursorImage cursor;
  cursor.x = reply->x;
  cursor.y = reply->y;
  cursor.xHotspot = reply->xhot;
  cursor.yHotspot = reply->yhot;
  cursor.width = reply->width;
  cursor.height = reply->height;
  cursor.argb.assign(pixels, pixels + count);
  return cursor;
}

// Interned once and cached. only_if_exists is 1, so the atom is looked up and never created;
// XCB_NONE then means the server does not know the name.
xcb_atom_t X11ScreenSource::ActiveWindowAtom() {
  if (activeWindowAtom_) return *activeWindowAtom_;
  static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  auto reply = TakeReply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), &error), &error);
  if (reply == nullptr || reply->atom == XCB_NONE) return XCB_NONE;  // asked again next time
  activeWindowAtom_ = reply->atom;
  return reply->atom;
}

// Prefers the root's _NET_ACTIVE_WINDOW property and falls back to the input focus when that
// property is missing, malformed or None. A result of 0 means no usable window.
WindowId X11ScreenSource::ForegroundWindow() {
  xcb_connection_t* c = connection_->Get();
  const xcb_window_t root = connection_->Root();
  xcb_generic_error_t* error = nullptr;
  if (const xcb_atom_t atom = ActiveWindowAtom(); atom != XCB_NONE) {
    auto property =
        TakeReply(xcb_get_property_reply(
                      c, xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 1), &error),
                  &error);
    if (property != nullptr && property->type == XCB_ATOM_WINDOW && property->format == 32 &&
        xcb_get_property_value_length(property.get()) >= 4) {
      std::uint32_t window = 0;
      // memcpy avoids an unaligned, type-punned read of the property bytes.
      std::memcpy(&window, xcb_get_property_value(property.get()), sizeof window);
      if (window != XCB_NONE) return window;
    }
  }
  // No window manager that tells us: the window with the keyboard focus.
  auto focus = TakeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error), &error);
  // PointerRoot, None and the root itself name no particular window, so they give 0.
  if (focus == nullptr || focus->focus == XCB_NONE ||
      focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root) {
    return 0;
  }
  return focus->focus;
}

// Climbs from the window to its ancestor that is a direct child of the root, checks that this
// ancestor is viewable, and returns its geometry with the border counted on both sides.
std::optional<Rect> X11ScreenSource::WindowRect(WindowId window) {
  if (window == XCB_NONE) return std::nullopt;
  xcb_connection_t* c = connection_->Get();
  const xcb_window_t root = connection_->Root();
  xcb_generic_error_t* error = nullptr;
  // The window manager's frame is the ancestor that is a child of the root.
  xcb_window_t topLevel = window;
  // The loop ends when the parent is the root or none, or after more than 256 levels, which guards
  // against a parent chain that never reaches the root.
  for (int level = 0; topLevel != root; ++level) {
    if (level > 256) return std::nullopt;
    auto tree = TakeReply(xcb_query_tree_reply(c, xcb_query_tree(c, topLevel), &error), &error);
    if (tree == nullptr) return std::nullopt;  // the window is gone
    if (tree->parent == root || tree->parent == XCB_NONE) break;
    topLevel = tree->parent;
  }
  // A window that is not on screen (our own settings window, hidden in the
  // tray, stays "active" for some window managers once nothing else is
  // open) has no pixels to cut out: no rectangle, so the shot falls back to
  // the whole screen instead of a white picture of where it once was.
  if (topLevel != root) {
    auto attributes = TakeReply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, topLevel), &error), &error);
    if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
      return std::nullopt;
    }
  }
  auto geometry =
      TakeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, topLevel), &error), &error);
  if (geometry == nullptr) return std::nullopt;
  // The root has no frame; its geometry is the whole screen at 0, 0.
  if (topLevel == root) return Rect{0, 0, geometry->width, geometry->height};
  // x and y give the outer corner, outside the border, while width and height leave the border
  // out. For example, an 800x600 frame at (10, 20) with a 1-pixel border gives {10, 20, 812, 622}.
  const int border = 2 * geometry->border_width;
  return Rect{geometry->x, geometry->y, geometry->x + geometry->width + border,
              geometry->y + geometry->height + border};
}

}  // namespace velnor
