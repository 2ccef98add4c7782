/*
 * Builds the Windows settings window from the shared table of control rows (AllControls, Control)
 * and passes what the user does to a rules object. The constructor registers the window classes,
 * then makes one window per row with `Make`; since each row looks up its parent's handle, the
 * table must list every parent before its children. `LayOut` sizes everything at the window's DPI,
 * and `FitToFonts` refits captions to their measured text. The sheets and group boxes are
 * subclassed, so their children's notifications reach the same `OnControlMessage` the form uses;
 * links and the typed fields get their own subclasses. Every path into `rules_` checks it for null
 * first.
 */
#include "win32/Win32SettingsWindow.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <span>
#include <string>
#include <vector>

#include "ResourceIds.h"
#include "common/WideText.h"
#include "program/FitToCaptions.h"
#include "program/SettingsWindow.h"
#include "win32/UnexpectedError.h"
#include "win32/Win32Fonts.h"
#include "win32/WindowDpi.h"

namespace velnor {

namespace {

// Window classes registered by `RegisterClasses`: the form's class has the program icon and the
// button-face background, and the sheets' class has no icon.
const wchar_t kFormClass[] = L"VelnorTOOLSettings";
const wchar_t kSheetClass[] = L"VelnorTOOLSheet";
// Child window ids: the control's number past the ids dialogs keep for
// themselves (IDOK and the like).
constexpr int kFirstChildId = 100;
// Posted to the form when a number field lost the focus to another control
// of the window: its correction runs once the focus has settled.
constexpr UINT kFieldLeft = WM_APP + 1;
// The space a drop-down list's arrow and frame take beside the entry text.
constexpr int kListChrome = 28;
// The system menu and the close box only: the window is a dialog of
// settings, and resident mode minimises it itself where there is no tray.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// `FrameSize` passes these same styles, so the frame it computes matches the window `Make`
// creates.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The settings window's outer size around a client area of `width` by
// `height`, with the caption and borders as large as they are at `dpi`.
SIZE FrameSize(int width, int height, int dpi) {
  // Looked up only once. When the DPI-aware function is missing or fails, `AdjustWindowRectEx` is
  // used instead; that function takes no DPI, so the borders it adds are of the system's scale.
  static auto* const adjustForDpi =
      NewerUserFunction<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  if (adjustForDpi == nullptr ||
      adjustForDpi(&frame, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(dpi)) == FALSE) {
    // Reset so the fallback starts again from the bare client area and not from whatever the
    // failed call left behind.
    frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  }
  // The adjusted rectangle reaches into negative left and top for the borders and caption, so the
  // outer size is the difference of its edges, not its right and bottom.
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// A control text in the user's language, turned from UTF-8 into the UTF-16 the wide API takes.
std::wstring Wide(const ControlText& text, UserLanguage language) {
  return WideFromUtf8(TextIn(text, language));
}

// Joins surrogate pairs into code points. For example, D83D followed by DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A high surrogate uses the unit after it as its low half. A high
// surrogate that ends the text passes through unchanged.
std::u32string Utf32FromWide(const std::wstring& text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
      result += 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
    } else {
      result += unit;
    }
  }
  return result;
}

// The inverse of `Utf32FromWide`. For example, 0x1F600 becomes 0xD800 + (0xF600 >> 10) = D83D and
// 0xDC00 + 0x200 = DE00. Code points up to 0xFFFF stay one unit.
std::wstring WideFromUtf32(const std::u32string& text) {
  std::wstring result;
  for (const char32_t character : text) {
    if (character > 0xFFFF) {
      result += static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
      result += static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      result += static_cast<wchar_t>(character);
    }
  }
  return result;
}

// The buffer has room for the terminator. It is then cut to the count actually copied, so a failed
// read gives an empty string.
std::wstring WindowTextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The `ControlId` value is both the slot in `handles_` and the offset of a child's window id from
// `kFirstChildId`.
int Index(ControlId control) { return static_cast<int>(control); }
std::size_t Slot(ControlId control) { return static_cast<std::size_t>(control); }
// A number as a message's first parameter (-1 stays all ones).
WPARAM Param(int value) { return static_cast<WPARAM>(value); }

// The text's extent in `font`, line breaks included.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  // `DT_CALCRECT` measures without drawing: the width is that of the longest line, and the height
  // covers every line. The window's own font is put back before the DC is released.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  RECT area{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {area.right - area.left, area.bottom - area.top};
}

// One class structure serves both registrations, so the sheets share the form's arrow cursor,
// background brush and instance.
void RegisterClasses(HINSTANCE instance, WNDPROC form, WNDPROC sheet) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = form;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  // Class brushes take a system colour index plus one.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VELNOR_ICON_PROGRAM));
  cls.lpszClassName = kFormClass;
  RegisterClassExW(&cls);  // fails harmlessly when a window made it before
  cls.lpfnWndProc = sheet;
  cls.hIcon = nullptr;
  cls.lpszClassName = kSheetClass;
  RegisterClassExW(&cls);
}

// The parent a control takes its font and colour from: the tabs' own are
// those of their captions, so the sheets take the window's.
const ControlSpec& Inheriting(const ControlSpec& row) {
  return row.kind == ControlKind::TabSheet ? Control(ControlId::Form) : Control(row.parent);
}

// The picture named "capture-32" maps to the capture icon. Any other name, or none, maps to the
// program icon.
int PictureResource(const char* picture) {
  return picture != nullptr && std::strcmp(picture, "capture-32") == 0 ? VELNOR_ICON_CAPTURE
                                                                       : VELNOR_ICON_PROGRAM;
}

}  // namespace

// The common control classes are registered before any control is made. `dpi_` is read only after
// the form exists, because it depends on the monitor the form opened on. `Centre` runs last, since
// it needs the size `LayOut` gave the frame.
Win32SettingsWindow::Win32SettingsWindow(HINSTANCE instance, UserLanguage language)
    : instance_(instance), language_(language) {
  INITCOMMONCONTROLSEX controls{
      sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClasses(instance_, FormProc, SheetProc);
  // A system brush: it paints the static and button backgrounds and the containers' erasing, and
  // is never deleted here.
  background_ = GetSysColorBrush(COLOR_BTNFACE);
  for (const ControlSpec& row : AllControls()) Make(row);
  dpi_ = WindowDpi(Handle(ControlId::Form));
  LayOut(nullptr);
  Centre();
}

// Centres the form in the work area of the primary monitor, which is the one holding the point (0,
// 0). If that monitor cannot be read, the whole screen is used instead. For example, a work area
// 1920 wide and a frame 600 wide give left = (1920 - 600) / 2 = 660.
void Win32SettingsWindow::Centre() {
  HWND form = Handle(ControlId::Form);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor) == FALSE) {
    SetRect(&monitor.rcWork, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  const RECT& area = monitor.rcWork;
  RECT frame;
  GetWindowRect(form, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(form, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// `rules_` is cleared first, so messages sent while the windows go down reach no rules. Destroying
// the form also destroys its children. The tooltip is owned by the form and may already be gone,
// hence the `IsWindow` check. The fonts are deleted last, once no control can still be using them.
Win32SettingsWindow::~Win32SettingsWindow() {
  rules_ = nullptr;
  if (IsWindow(Handle(ControlId::Form))) DestroyWindow(Handle(ControlId::Form));
  if (tooltip_ != nullptr && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  for (const auto& [key, font] : fonts_) DeleteObject(font);
  for (const auto& [plain, font] : underlinedFonts_) DeleteObject(font);
}

// A linear search over the handles. A null or unknown handle gives `ControlId::Form`, and callers
// treat that as "not one of the controls".
ControlId Win32SettingsWindow::IdOf(HWND handle) const {
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] == handle && handle != nullptr) return static_cast<ControlId>(i);
  }
  return ControlId::Form;
}

// Walks up the parents (the sheets skip to the form) until it reaches a row that names a font
// family, or the form. Fonts are cached by family, size, weight and DPI. After a DPI change, new
// fonts are made and the old ones stay in the cache until the destructor.
HFONT Win32SettingsWindow::FontOf(const ControlSpec& row) {
  const ControlSpec* owner = &row;
  while (owner->font.family == nullptr && owner->id != ControlId::Form) {
    owner = &Inheriting(*owner);
  }
  const ControlFont& designed = owner->font;
  const auto key = std::make_tuple(designed.family, designed.pixels, designed.bold, dpi_);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // The designed size is the characters' height.
  HFONT font = CreateFontW(-Scaled(designed.pixels), 0, 0, 0, designed.bold ? FW_BOLD : FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           InstalledFamily(WideFromUtf8(designed.family)).c_str());
  fonts_.emplace(key, font);
  return font;
}

// Walks up the parents in the same way as `FontOf` while a row's colour is `Inherited`. The form's
// own colour ends the walk.
COLORREF Win32SettingsWindow::ColourOf(ControlId control) const {
  const ControlSpec* row = &Control(control);
  while (row->colour == ColourRole::Inherited && row->id != ControlId::Form) {
    row = &Inheriting(*row);
  }
  const Rgb rgb = velnor::ColourOf(row->colour);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// The form row passes `this` as its creation parameter, so `FormProc` can bind the object on
// `WM_NCCREATE` before the form is returned. The tooltip window is owned by the form. All other
// controls are created with no size, because `Place` positions them later.
void Win32SettingsWindow::Make(const ControlSpec& row) {
  const std::wstring text = Wide(CaptionOf(row, Edition::Windows), language_);
  if (row.kind == ControlKind::Form) {
    handles_[Slot(row.id)] = CreateWindowExW(kFormExStyle, kFormClass, text.c_str(), kFormStyle,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                             CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Handle(row.id), nullptr, instance_, nullptr);
    return;
  }
  HWND parent = Handle(row.parent);
  // Labels, bevels and images stay static controls; only the styles below set them apart.
  const wchar_t* cls = WC_STATICW;
  DWORD style = WS_CHILD | (row.visible ? WS_VISIBLE : 0);
  DWORD exStyle = 0;
  switch (row.kind) {
    case ControlKind::Form:
      break;
    case ControlKind::Tabs:
      cls = WC_TABCONTROLW;
      style |= WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case ControlKind::TabSheet:
      cls = kSheetClass;
      // The style is rebuilt rather than added to, so only the first sheet starts visible,
      // whatever its row says.
      style = WS_CHILD | WS_CLIPCHILDREN | (row.id == ControlId::TabSheet1 ? WS_VISIBLE : 0);
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case ControlKind::GroupBox:
      cls = WC_BUTTONW;
      style |= BS_GROUPBOX | WS_CLIPCHILDREN;
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case ControlKind::Label:
      // SS_NOTIFY: a link's click, and the pointer for the hint.
      style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
      break;
    case ControlKind::List:
      cls = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::Edit:
      cls = WC_EDITW;
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::UpDown:
      cls = UPDOWN_CLASSW;
      style |= UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
      break;
    case ControlKind::Bevel:
      style |= SS_ETCHEDHORZ;
      break;
    case ControlKind::CheckBox:
      cls = WC_BUTTONW;
      style |= BS_AUTOCHECKBOX | WS_TABSTOP;
      break;
    case ControlKind::Button:
      cls = WC_BUTTONW;
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case ControlKind::Image:
      style |= SS_ICON;
      break;
  }
  HWND control = CreateWindowExW(
      exStyle, cls, row.kind == ControlKind::Image ? nullptr : text.c_str(), style, 0, 0, 0, 0,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstChildId + Index(row.id))),
      instance_, this);
  handles_[Slot(row.id)] = control;
  switch (row.kind) {
    case ControlKind::TabSheet: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::wstring caption = text;
      item.pszText = caption.data();
      // The tab's position is the sheet's offset from `TabSheet1`, so the sheets' ids must run in
      // tab order.
      const int tab = Index(row.id) - Index(ControlId::TabSheet1);
      SendMessageW(parent, TCM_INSERTITEMW, Param(tab), reinterpret_cast<LPARAM>(&item));
      // With this subclass, controls placed on a sheet report to `OnControlMessage` just as those
      // on the form do.
      SetWindowSubclass(control, ContainerProc, 0, reinterpret_cast<DWORD_PTR>(this));
      break;
    }
    case ControlKind::GroupBox:
      SetWindowSubclass(control, ContainerProc, 0, reinterpret_cast<DWORD_PTR>(this));
      break;
    case ControlKind::Label:
      // Only link-coloured labels get the hover handling of `LinkProc`.
      if (row.colour == ColourRole::Link) {
        SetWindowSubclass(control, LinkProc, 0, reinterpret_cast<DWORD_PTR>(this));
      }
      break;
    case ControlKind::List:
      for (const ControlText& entry : row.entries) {
        const std::wstring wide = Wide(entry, language_);
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
      }
      // For a list, `row.initial` is the index of the entry selected at the start.
      SendMessageW(control, CB_SETCURSEL, Param(row.initial), 0);
      break;
    case ControlKind::Edit:
      if (row.typingCap > 0) SendMessageW(control, EM_SETLIMITTEXT, Param(row.typingCap), 0);
      // These three fields have their typed characters checked by `TypedProc`. Of them, only
      // `Edit3` keeps an input method for composed names.
      if (row.id == ControlId::Edit1 || row.id == ControlId::Edit3 || row.id == ControlId::Edit4) {
        SetWindowSubclass(control, TypedProc, 0, reinterpret_cast<DWORD_PTR>(this));
      }
      // Composed input would pass the digit filter by; numbers need no
      // composing.
      if (row.id == ControlId::Edit1 || row.id == ControlId::Edit4) {
        ImmAssociateContext(control, nullptr);
      }
      break;
    case ControlKind::UpDown: {
      // The buddy must already exist, so the table lists it before its up-down control.
      SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle(row.buddy)), 0);
      SendMessageW(control, UDM_SETRANGE32, Param(row.limits.min), row.limits.max);
      // A single acceleration step at zero seconds: each press moves by `row.limits.step`, from
      // the first press on.
      UDACCEL step{0, static_cast<UINT>(row.limits.step)};
      SendMessageW(control, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
      SendMessageW(control, UDM_SETPOS32, 0, row.initial);
      // The buddy keeps its designed text until the arrows move it.
      SetWindowTextW(Handle(row.buddy),
                     Wide(CaptionOf(Control(row.buddy), Edition::Windows), language_).c_str());
      break;
    }
    case ControlKind::CheckBox:
      // An initial value of 1 means checked; any other value means unchecked.
      SendMessageW(control, BM_SETCHECK, row.initial == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
  // Every row is offered a hint; `AddHint` skips rows that have none.
  AddHint(row);
}

// The frame is null when called from the constructor, where the form takes its designed size. It
// is the system's suggested rectangle after a DPI change. Every row is first placed as designed,
// and then labels and check boxes are refitted to their text.
void Win32SettingsWindow::LayOut(const RECT* frame) {
  for (const ControlSpec& row : AllControls()) Place(row, frame);
  FitToFonts();
  // A link under the pointer keeps its underline in its new font.
  if (hotLink_ != nullptr) SetLinkLook(hotLink_, true);
}

// Fonts are set without an immediate redraw, so callers repaint afterwards, as `WM_DPICHANGED`
// does. Bevels, images and up-down controls show no text and get no font.
void Win32SettingsWindow::Place(const ControlSpec& row, const RECT* frame) {
  HWND control = Handle(row.id);
  HFONT font = FontOf(row);
  if (row.kind != ControlKind::Bevel && row.kind != ControlKind::Image &&
      row.kind != ControlKind::UpDown) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (row.kind == ControlKind::Form) {
    if (frame != nullptr) {
      SetWindowPos(control, nullptr, frame->left, frame->top, frame->right - frame->left,
                   frame->bottom - frame->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      const SIZE size = FrameSize(Scaled(row.place.width), Scaled(row.place.height), dpi_);
      SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Giving the tooltip a maximum width lets long hints wrap onto several lines.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(400));
    return;
  }
  // The sheets fill the tabs below their captions, which the tabs' font
  // sized just before.
  if (row.kind == ControlKind::TabSheet) {
    RECT area;
    GetClientRect(Handle(row.parent), &area);
    // With FALSE, `TCM_ADJUSTRECT` shrinks the tab control's area to the display area below its
    // captions.
    SendMessageW(Handle(row.parent), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    return;
  }
  HWND parent = Handle(row.parent);
  const int left = Scaled(row.place.left);
  const int top = Scaled(row.place.top);
  int width = Scaled(row.place.width);
  // An etched line is the system's shadow over its highlight at any DPI: a
  // taller one draws a dark band between them.
  int height = row.kind == ControlKind::Bevel ? row.place.height : Scaled(row.place.height);
  const std::wstring text = Wide(CaptionOf(row, Edition::Windows), language_);
  // A row that fits its text takes the measured size of its caption, in place of its designed
  // width and height.
  if (row.sizing == ControlSizing::FitsText) {
    const SIZE extent = TextExtent(parent, font, text);
    width = extent.cx;
    height = extent.cy;
  }
  // A drop-down list's window reaches down over its open list.
  const int windowHeight =
      row.kind == ControlKind::List
          ? height + Scaled(18) * static_cast<int>(std::max<std::size_t>(row.entries.size(), 1)) +
                Scaled(4)
          : height;
  // The width available before a margin of 8 scaled units from the parent's right edge. Growing
  // controls stop there.
  const int room = [&] {
    RECT inner;
    GetClientRect(parent, &inner);
    return inner.right - Scaled(8) - left;
  }();
  if (row.sizing == ControlSizing::GrowsToText && row.kind == ControlKind::Label) {
    // A label grows but never shrinks. For example, a designed width of 100, text 140 wide and
    // room of 120 give a width of 120.
    width = std::max(width, std::min<int>(TextExtent(control, font, text).cx, room));
  }
  if (row.sizing == ControlSizing::GrowsToText && row.kind == ControlKind::List) {
    int widest = 0;
    for (const ControlText& entry : row.entries) {
      widest = std::max<int>(widest, TextExtent(control, font, Wide(entry, language_)).cx);
    }
    // The widest entry plus the space for the arrow, never narrower than designed and never past
    // `room`.
    width = std::max(width, std::min(widest + Scaled(kListChrome), room));
  }
  MoveWindow(control, left, top, width, windowHeight, FALSE);
  if (row.kind == ControlKind::List) {
    // The closed list stands as high as designed, where its font leaves
    // room: the system keeps it as high as its text needs.
    RECT shown;
    GetWindowRect(control, &shown);
    const auto field = static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT, Param(-1), 0));
    // Index -1 addresses the selection field, which is resized by the difference between the
    // designed height and the height the system kept. For example, a field of 15 in a window of 21
    // with 24 designed becomes 18.
    SendMessageW(control, CB_SETITEMHEIGHT, Param(-1), field + height - (shown.bottom - shown.top));
  }
  if (row.kind == ControlKind::Image) {
    // The icon drawn at the size it stands at, not stretched from another.
    auto* icon =
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(PictureResource(row.picture)),
                                      IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    auto* old = reinterpret_cast<HICON>(
        SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
    if (old != nullptr) DestroyIcon(old);
    // The static control fits itself to the icon it is given.
    MoveWindow(control, left, top, width, height, FALSE);
  }
}

// The control's rectangle in its parent's client coordinates. The two corners are mapped as two
// points.
RECT Win32SettingsWindow::PlaceOf(ControlId control) const {
  RECT place;
  GetWindowRect(Handle(control), &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(Handle(control)), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Snapshots every control's rectangle in table order, and `places` is then indexed by `ControlId`,
// so the table must list the rows in id order. `FitToCaptions` changes the rectangles, but only
// check boxes and labels are moved back.
void Win32SettingsWindow::FitToFonts() {
  const std::span<const ControlSpec> rows = AllControls();
  std::vector<PlacedControl> places;
  places.reserve(rows.size());
  for (const ControlSpec& row : rows) {
    const RECT place = PlaceOf(row.id);
    places.push_back({place.left, place.top, place.right - place.left, place.bottom - place.top});
  }
  CaptionFit fit;
  fit.checkBoxWidth = [this](const ControlSpec& row) {
    const SIZE caption =
        TextExtent(Handle(row.id), FontOf(row), Wide(CaptionOf(row, Edition::Windows), language_));
    // A check box needs its caption, the check mark's width at this DPI, and 16 scaled units of
    // padding.
    return static_cast<int>(caption.cx) + MetricAtDpi(SM_CXMENUCHECK, dpi_) + Scaled(16);
  };
  fit.innerWidth = [this](ControlId parent) {
    RECT inner;
    GetClientRect(Handle(parent), &inner);
    return static_cast<int>(inner.right);
  };
  fit.edgeMargin = Scaled(6);
  fit.labelGap = Scaled(3);
  FitToCaptions(places, fit);
  for (const ControlSpec& row : rows) {
    if (row.kind != ControlKind::CheckBox && row.kind != ControlKind::Label) continue;
    const PlacedControl& place = places[static_cast<std::size_t>(row.id)];
    MoveWindow(Handle(row.id), place.left, place.top, place.width, place.height, FALSE);
  }
}

// The etched frame starts half a caption height down, so its top line runs through the middle of
// the caption. The caption is then drawn opaque at 8 scaled units from the left, with 2 units of
// padding each side, to cover the line behind it.
void Win32SettingsWindow::PaintGroupBox(HWND box) {
  // The system's group box draws its caption in the button text colour
  // whatever its parent answers; the caption has the window's colour.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  const std::wstring caption = WindowTextOf(box);
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  RECT frame;
  GetClientRect(box, &frame);
  frame.top += extent.cy / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!caption.empty()) {
    const int left = Scaled(8);
    const RECT behind{left - Scaled(2), 0, left + extent.cx + Scaled(2), extent.cy};
    SetTextColor(dc, ColourOf(IdOf(box)));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    ExtTextOutW(dc, left, 0, ETO_OPAQUE, &behind, caption.c_str(),
                static_cast<UINT>(caption.size()), nullptr);
  }
  SelectObject(dc, old);
  EndPaint(box, &paint);
}

// A row whose Japanese hint is empty gets no tool, whatever language is in use. `TTF_SUBCLASS`
// lets the tooltip watch the control's mouse itself, and `TTF_IDISHWND` makes the control's handle
// the tool's id.
void Win32SettingsWindow::AddHint(const ControlSpec& row) {
  const ControlText& shownHint = HintOf(row, Edition::Windows);
  if (shownHint.japanese[0] == '\0') return;
  std::wstring hint = Wide(shownHint, language_);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle(ControlId::Form);
  tool.uId = reinterpret_cast<UINT_PTR>(Handle(row.id));
  tool.lpszText = hint.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The index of the selected tab, or -1 when none is selected.
int Win32SettingsWindow::TabCurrent() const {
  return static_cast<int>(SendMessageW(Handle(ControlId::Page), TCM_GETCURSEL, 0, 0));
}

// Shows the one sheet at `index` and hides the other three. An index outside 0 to 3 hides all
// four.
void Win32SettingsWindow::ShowSheet(int index) {
  for (int i = 0; i < 4; ++i) {
    HWND sheet = Handle(static_cast<ControlId>(Index(ControlId::TabSheet1) + i));
    ShowWindow(sheet, i == index ? SW_SHOW : SW_HIDE);
  }
}

// An index outside the tabs leaves the tabs and sheets as they are and only sets `noTabChosen_`.
void Win32SettingsWindow::ChooseTab(int index) {
  const auto count =
      static_cast<int>(SendMessageW(Handle(ControlId::Page), TCM_GETITEMCOUNT, 0, 0));
  if (index < 0 || index >= count) {
    noTabChosen_ = true;
    return;
  }
  noTabChosen_ = false;
  SendMessageW(Handle(ControlId::Page), TCM_SETCURSEL, Param(index), 0);
  ShowSheet(index);
}

// Moves the focus with Tab through `FocusOrder`, skipping hidden and disabled controls. Any Tab
// key-down inside the window counts as handled, even when no control could take the focus. Shift
// steps by count - 1, which is one step back modulo count; for example, with 5 controls, position
// 0 goes to 4. When the focus is outside the order, the first control (or, with Shift, the last)
// is chosen. An edit gets its whole text selected.
bool Win32SettingsWindow::TakeDialogKey(const MSG& message) {
  HWND form = Handle(ControlId::Form);
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (message.hwnd != form && IsChild(form, message.hwnd) == FALSE) return false;
  const auto order = FocusOrder();
  const int count = static_cast<int>(order.size());
  const ControlId current = IdOf(GetFocus());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (order[static_cast<std::size_t>(i)] == current) at = i;
  }
  const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
  for (int tries = 0; tries < count; ++tries) {
    at = (at < 0 ? (step == 1 ? 0 : count - 1) : (at + step) % count);
    HWND next = Handle(order[static_cast<std::size_t>(at)]);
    if (IsWindowVisible(next) != FALSE && IsWindowEnabled(next) != FALSE) {
      SetFocus(next);
      if (Control(order[static_cast<std::size_t>(at)]).kind == ControlKind::Edit) {
        SendMessageW(next, EM_SETSEL, 0, -1);
      }
      break;
    }
  }
  return true;
}

// The length the field would keep apart from the key. For example, with 4 characters and 2 to 4
// selected, 2 are kept. Without rules, nothing is dropped.
bool Win32SettingsWindow::DropsCharacter(ControlId field, HWND edit, char32_t character) {
  if (rules_ == nullptr) return false;
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<std::size_t>(GetWindowTextLengthW(edit));
  // What the key replaces does not count against the field's limit.
  const std::size_t kept = length - std::min<std::size_t>(length, end - start);
  const char32_t typed[] = {character};
  return rules_->DropsTypedKey(field, std::u32string_view(typed, 1), kept);
}

// Turns each control notification into the rules call for its kind of control. Without rules,
// every notification is ignored.
void Win32SettingsWindow::OnCommand(ControlId control, int code) {
  if (rules_ == nullptr) return;
  switch (Control(control).kind) {
    case ControlKind::Button:
      if (code != BN_CLICKED) break;
      if (control == ControlId::Button1) rules_->Button1Click();
      if (control == ControlId::StartButton) rules_->StartButtonClick();
      break;
    case ControlKind::CheckBox:
      // An automatic check box has its new state when it reports the click.
      if (code == BN_CLICKED) rules_->Changed(control);
      break;
    case ControlKind::List:
      // Only the user's pick: a selection set by the program reports none.
      if (code == CBN_SELCHANGE) rules_->Picked(control);
      break;
    case ControlKind::Edit:
      if (code == EN_CHANGE) rules_->Changed(control);
      break;
    case ControlKind::Label:
      if (code != STN_CLICKED) break;
      if (control == ControlId::Label15) rules_->Label15Click();
      if (control == ControlId::Label17) rules_->Label17Click();
      break;
    default:
      break;
  }
}

// Shared by the form and the subclassed containers. It returns true, with `result` set, only for
// messages it answers; all others go on to the caller's default handling.
bool Win32SettingsWindow::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      // A `WM_COMMAND` without a control handle comes from a menu or an accelerator, which this
      // window does not handle.
      if (lParam == 0) return false;
      OnCommand(IdOf(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      result = 0;
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == Handle(ControlId::Page) && header->code == TCN_SELCHANGE) {
        noTabChosen_ = false;
        // Picking a tab with the mouse or the keyboard clears the "no tab chosen" state set by
        // `ChooseTab`.
        ShowSheet(TabCurrent());
        result = 0;
        return true;
      }
      return false;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto* dc = reinterpret_cast<HDC>(wParam);
      const ControlId control = IdOf(reinterpret_cast<HWND>(lParam));
      // A read-only or disabled edit asks as a static does.
      if (Control(control).kind == ControlKind::Edit) return false;
      // A link under the pointer shows red.
      SetTextColor(dc, reinterpret_cast<HWND>(lParam) == hotLink_ && hotLink_ != nullptr
                           ? RGB(255, 0, 0)
                           : ColourOf(control));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      // Static controls and buttons paint their backgrounds with the returned brush.
      result = reinterpret_cast<LRESULT>(background_);
      return true;
    }
    // Editable fields keep the window colour behind text in the row's colour.
    case WM_CTLCOLOREDIT: {
      auto* dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ColourOf(IdOf(reinterpret_cast<HWND>(lParam))));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
    default:
      return false;
  }
}

// Control notifications are handled first. Only messages those handlers leave reach the cases
// below, and anything these cases do not answer goes to `DefWindowProcW`.
LRESULT Win32SettingsWindow::OnFormMessage(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  LRESULT result = 0;
  if (OnControlMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_SETCURSOR: {
      // `wParam` is the window under the pointer. The hand appears only over the client area of
      // controls marked for it.
      const ControlId control = IdOf(reinterpret_cast<HWND>(wParam));
      if (control != ControlId::Form && Control(control).cursor == ControlCursor::Hand &&
          LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // the hand
        return TRUE;
      }
      break;
    }
    case WM_GETDPISCALEDSIZE: {
      // The frame the system is to suggest on the move: the designed window
      // at the new DPI, with the caption and borders of that DPI.
      const ControlSpec& form = Control(ControlId::Form);
      // For example, a design width of 400 at 144 DPI becomes MulDiv(400, 144, 96) = 600 before
      // the frame is added.
      const int dpi = static_cast<int>(wParam);
      *reinterpret_cast<SIZE*>(lParam) =
          FrameSize(MulDiv(form.place.width, dpi, 96), MulDiv(form.place.height, dpi, 96), dpi);
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Moved to a screen of another scale, or its scale changed: the
      // system suggests the frame, and everything inside is laid out anew.
      const int dpi = HIWORD(wParam);
      if (dpi <= 0) break;
      dpi_ = dpi;
      // `Place` moves the form to the rectangle the system suggested in `lParam`.
      LayOut(reinterpret_cast<const RECT*>(lParam));
      RedrawWindow(window, nullptr, nullptr,
                   RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
      return 0;
    }
    // `wParam` carries the id of the field that was left.
    case kFieldLeft:
      if (rules_ != nullptr) {
        if (static_cast<ControlId>(wParam) == ControlId::Edit1) rules_->Edit1Exit();
        if (static_cast<ControlId>(wParam) == ControlId::Edit4) rules_->Edit4Exit();
      }
      return 0;
    case WM_NCDESTROY:
      // Cleared so that the destructor and later lookups find null handles instead of handles to
      // destroyed windows.
      handles_.fill(nullptr);
      tooltip_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32SettingsWindow::FormProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  // `WM_NCCREATE` is the first message that carries the creation parameters. Any messages before
  // it find no object and go to `DefWindowProcW`.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->handles_[Slot(ControlId::Form)] = window;
  }
  auto* self = reinterpret_cast<Win32SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return Guarded([&] { return self->OnFormMessage(window, message, wParam, lParam); });
}

// Sheets need no handling of their own: `ContainerProc`, subclassed onto each sheet, does their
// work.
LRESULT CALLBACK Win32SettingsWindow::SheetProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Children's notifications are answered first. Then the background is erased with the button face,
// group boxes are drawn by `PaintGroupBox`, and the subclass is removed as the window goes.
LRESULT CALLBACK Win32SettingsWindow::ContainerProc(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam, UINT_PTR /*id*/,
                                                    DWORD_PTR self) {
  auto* owner = reinterpret_cast<Win32SettingsWindow*>(self);
  LRESULT result = 0;
  // The sheets and group boxes hold controls; what those report to their
  // parent is the form's business.
  if (Guarded([&] { return owner->OnControlMessage(message, wParam, lParam, result); })) {
    return result;
  }
  if (message == WM_ERASEBKGND) {
    RECT area;
    GetClientRect(window, &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, owner->background_);
    return 1;
  }
  if (message == WM_PAINT && Control(owner->IdOf(window)).kind == ControlKind::GroupBox) {
    owner->PaintGroupBox(window);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, ContainerProc, 0);
  return DefSubclassProc(window, message, wParam, lParam);
}

// The first mouse move over a link makes it the hot link, requests `WM_MOUSELEAVE`, and underlines
// it. The redraw from `SetLinkLook` asks the parent for colours, and there `hotLink_` makes the
// text red.
LRESULT CALLBACK Win32SettingsWindow::LinkProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR self) {
  auto* owner = reinterpret_cast<Win32SettingsWindow*>(self);
  switch (message) {
    case WM_MOUSEMOVE:
      if (owner->hotLink_ != window) {
        owner->hotLink_ = window;
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, window, 0};
        TrackMouseEvent(&leave);
        owner->SetLinkLook(window, true);
      }
      break;
    case WM_MOUSELEAVE:
      // `hotLink_` is cleared only if it is still this link, but this link's underline is removed
      // either way.
      if (owner->hotLink_ == window) owner->hotLink_ = nullptr;
      owner->SetLinkLook(window, false);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, LinkProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Each plain font gets one underlined copy, made on first hover and kept until the destructor
// deletes it.
void Win32SettingsWindow::SetLinkLook(HWND link, bool underMouse) {
  HFONT plain = FontOf(Control(IdOf(link)));
  HFONT font = plain;
  if (underMouse) {
    auto& underlined = underlinedFonts_[plain];
    if (underlined == nullptr) {
      LOGFONTW look{};
      GetObjectW(plain, sizeof look, &look);
      look.lfUnderline = TRUE;
      underlined = CreateFontIndirectW(&look);
    }
    font = underlined;
  }
  SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT CALLBACK Win32SettingsWindow::TypedProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR self) {
  auto* owner = reinterpret_cast<Win32SettingsWindow*>(self);
  return Guarded([&] { return owner->OnTypedMessage(window, message, wParam, lParam); });
}

// Filters the characters typed into `Edit1`, `Edit3` and `Edit4` through the rules, and tells the
// form when `Edit1` or `Edit4` loses the focus to another of its controls.
LRESULT Win32SettingsWindow::OnTypedMessage(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  Win32SettingsWindow* owner = this;
  const ControlId field = owner->IdOf(window);
  switch (message) {
    case WM_CHAR: {
      const auto unit = static_cast<char16_t>(wParam);
      // Control characters (Backspace, Ctrl+C, Ctrl+V...) are keys, not
      // typed characters.
      if (unit < 0x20 || unit == 0x7F) break;
      // A high surrogate is held back and not given to the edit until its low half arrives, so the
      // rules see the whole character.
      if (unit >= 0xD800 && unit < 0xDC00) {
        owner->pendingHighSurrogate_ = unit;
        return 0;
      }
      char32_t character = unit;
      const char16_t high = owner->pendingHighSurrogate_;
      owner->pendingHighSurrogate_ = 0;
      if (unit >= 0xDC00 && unit < 0xE000 && high != 0) {
        character = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
      }
      // A dropped character is never passed on. For a character above 0xFFFF, the held high
      // surrogate is sent first, and the low half follows through the `DefSubclassProc` call at
      // the end.
      if (owner->DropsCharacter(field, window, character)) return 0;
      if (character > 0xFFFF) DefSubclassProc(window, WM_CHAR, high, lParam);
      break;
    }
    case WM_IME_COMPOSITION:
      // Composed text arrives whole: the name field keeps what the rules let
      // pass of it.
      if ((static_cast<DWORD>(lParam) & GCS_RESULTSTR) != 0 && field == ControlId::Edit3 &&
          owner->rules_ != nullptr) {
        HIMC context = ImmGetContext(window);
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        std::wstring committed(static_cast<std::size_t>(std::max<LONG>(bytes, 0)) / sizeof(wchar_t),
                               L'\0');
        ImmGetCompositionStringW(context, GCS_RESULTSTR, committed.data(),
                                 static_cast<DWORD>(committed.size() * sizeof(wchar_t)));
        ImmReleaseContext(window, context);
        const std::u32string kept = owner->rules_->ComposedName(Utf32FromWide(committed));
        SendMessageW(window, EM_REPLACESEL, TRUE,
                     reinterpret_cast<LPARAM>(WideFromUtf32(kept).c_str()));
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      // Default handling runs first, so the edit finishes losing the focus before the form is
      // told.
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      HWND form = owner->Handle(ControlId::Form);
      auto* next = reinterpret_cast<HWND>(wParam);
      // Leaving the field for another control of this window, not the window
      // losing the focus to another program or a message box.
      if (next != nullptr && IsChild(form, next) != FALSE &&
          (field == ControlId::Edit1 || field == ControlId::Edit4)) {
        PostMessageW(form, kFieldLeft, static_cast<WPARAM>(field), 0);
      }
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, TypedProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace velnor
