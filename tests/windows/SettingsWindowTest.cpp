// The Windows settings window under the system's own controls: every row of
// the control table became a window of its kind under its parent, at its
// place, with its texts, fonts, hints, lists and limits in both languages;
// and the user's acts reach the settings window's rules, which answer
// through the window's controls.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <imm.h>
#include <shlobj.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeWindow.h"
#include "common/WideText.h"
#include "program/ControlTable.h"
#include "program/SettingsWindow.h"
#include "win32/Win32SettingsWindow.h"
#include "win32/Win32WindowFrontEnd.h"

namespace velnor {
namespace {

const wchar_t* ClassOfKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Form:
      return L"VelnorTOOLSettings";
    case ControlKind::Tabs:
      return WC_TABCONTROLW;
    case ControlKind::TabSheet:
      return L"VelnorTOOLSheet";
    case ControlKind::GroupBox:
    case ControlKind::CheckBox:
    case ControlKind::Button:
      return WC_BUTTONW;
    case ControlKind::List:
      return WC_COMBOBOXW;
    case ControlKind::Edit:
      return WC_EDITW;
    case ControlKind::UpDown:
      return UPDOWN_CLASSW;
    case ControlKind::Label:
    case ControlKind::Bevel:
    case ControlKind::Image:
      break;
  }
  return WC_STATICW;
}

bool ShowsText(ControlKind kind) {
  return kind != ControlKind::Tabs && kind != ControlKind::List && kind != ControlKind::UpDown &&
         kind != ControlKind::Bevel && kind != ControlKind::Image;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring Wide(const ControlText& text, UserLanguage language) {
  return WideFromUtf8(TextIn(text, language));
}

// The window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND window) {
  RECT place;
  GetWindowRect(window, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

const ControlFont& DesignedFont(const ControlSpec& row) {
  const ControlSpec* owner = &row;
  while (owner->font.family == nullptr && owner->id != ControlId::Form) {
    // The tabs' font is their captions'; the sheets take the window's.
    owner =
        owner->kind == ControlKind::TabSheet ? &Control(ControlId::Form) : &Control(owner->parent);
  }
  return owner->font;
}

bool HasFamily(const std::wstring& family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  HDC screen = GetDC(nullptr);
  bool found = false;
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
        *reinterpret_cast<bool*>(seen) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// A control at its designed place and in its designed font for `dpi`,
// within its parent; the form's own size is the caller's to check.
void ExpectPlacedInItsFont(const Win32SettingsWindow& window, const ControlSpec& row, int dpi) {
  const auto Scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  HWND handle = window.Handle(row.id);
  const RECT place = PlaceInParent(handle);
  RECT parentArea;
  GetClientRect(window.Handle(row.parent), &parentArea);
  switch (row.sizing) {
    case ControlSizing::Designed:
      EXPECT_EQ(place.top, Scale(row.place.top));
      if (row.kind == ControlKind::CheckBox) {
        // A caption wider in the system's font than designed widens its
        // box, which moves left where the group's edge stops it.
        EXPECT_LE(place.left, Scale(row.place.left));
        EXPECT_GE(place.right - place.left, Scale(row.place.width));
        EXPECT_LE(place.right, parentArea.right);
        EXPECT_EQ(place.bottom - place.top, Scale(row.place.height));
        break;
      }
      EXPECT_EQ(place.left, Scale(row.place.left));
      EXPECT_EQ(place.right - place.left, Scale(row.place.width));
      if (row.kind == ControlKind::Bevel) {
        // An etched line is two pixels, shadow and highlight, at any DPI.
        EXPECT_EQ(place.bottom - place.top, row.place.height);
      } else if (row.kind == ControlKind::List) {
        // A closed list is as high as its font needs: a little higher than
        // designed where the designed height leaves the text no room.
        EXPECT_GE(place.bottom - place.top, Scale(row.place.height));
        EXPECT_LE(place.bottom - place.top, Scale(row.place.height + 4));
      } else {
        EXPECT_EQ(place.bottom - place.top, Scale(row.place.height));
      }
      break;
    case ControlSizing::FitsText:
      // A label moves left where its text would run into the field beside it.
      EXPECT_LE(place.left, Scale(row.place.left));
      EXPECT_EQ(place.top, Scale(row.place.top));
      EXPECT_GT(place.right - place.left, 0);
      EXPECT_GT(place.bottom - place.top, 0);
      break;
    case ControlSizing::GrowsToText:
      EXPECT_EQ(place.left, Scale(row.place.left));
      EXPECT_EQ(place.top, Scale(row.place.top));
      EXPECT_GE(place.bottom - place.top, Scale(row.place.height));
      EXPECT_LE(place.bottom - place.top, Scale(row.place.height + 4));
      EXPECT_GE(place.right - place.left, Scale(row.place.width));
      EXPECT_LE(place.right, parentArea.right);
      break;
    case ControlSizing::FillsTabs: {
      // Below the tabs' captions, inside the tab control: all of its room.
      EXPECT_GT(place.top, 0);
      EXPECT_GE(place.left, 0);
      EXPECT_LE(place.right, parentArea.right);
      EXPECT_LE(place.bottom, parentArea.bottom);
      RECT room = parentArea;
      SendMessageW(window.Handle(row.parent), TCM_ADJUSTRECT, FALSE,
                   reinterpret_cast<LPARAM>(&room));
      EXPECT_TRUE(EqualRect(&place, &room) != FALSE);
      break;
    }
  }

  // The sheets and the form hand their font down only.
  if (row.kind != ControlKind::TabSheet && row.kind != ControlKind::UpDown &&
      row.kind != ControlKind::Bevel && row.kind != ControlKind::Image) {
    LOGFONTW font{};
    auto* handleOfFont = reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0));
    ASSERT_NE(handleOfFont, nullptr);
    GetObjectW(handleOfFont, sizeof font, &font);
    const ControlFont& designed = DesignedFont(row);
    // The designed family, or where the system lacks it one it has.
    if (HasFamily(WideFromUtf8(designed.family))) {
      EXPECT_EQ(Utf8FromWide(font.lfFaceName), designed.family);
    } else {
      EXPECT_TRUE(HasFamily(font.lfFaceName)) << Utf8FromWide(font.lfFaceName);
    }
    EXPECT_EQ(font.lfHeight, -Scale(designed.pixels));
    EXPECT_EQ(font.lfWeight >= FW_BOLD, designed.bold);
  }
}

class SettingsWindowBuild : public ::testing::TestWithParam<UserLanguage> {
 protected:
  Win32SettingsWindow window{GetModuleHandleW(nullptr), GetParam()};
};

TEST_P(SettingsWindowBuild, EveryRowIsAControlOfItsKindWhereDesignedWithItsText) {
  const UserLanguage language = GetParam();
  for (const ControlSpec& row : AllControls()) {
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(row.id)));
    HWND handle = window.Handle(row.id);
    ASSERT_NE(handle, nullptr);
    wchar_t cls[64] = {};
    GetClassNameW(handle, cls, 64);
    EXPECT_EQ(_wcsicmp(cls, ClassOfKind(row.kind)), 0) << Utf8FromWide(cls);
    if (ShowsText(row.kind)) {
      EXPECT_EQ(WindowText(handle), Wide(CaptionOf(row, Edition::Windows), language));
    }

    if (row.kind == ControlKind::Form) {
      RECT client;
      GetClientRect(handle, &client);
      EXPECT_EQ(client.right, window.Scaled(row.place.width));
      EXPECT_EQ(client.bottom, window.Scaled(row.place.height));
      continue;
    }
    EXPECT_EQ(GetParent(handle), window.Handle(row.parent));
    const bool designedShown =
        row.kind == ControlKind::TabSheet ? row.id == ControlId::TabSheet1 : row.visible;
    EXPECT_EQ(Shown(handle), designedShown);

    ExpectPlacedInItsFont(window, row, window.Scaled(96));

    switch (row.kind) {
      case ControlKind::TabSheet: {
        wchar_t caption[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = 64;
        const int tab = static_cast<int>(row.id) - static_cast<int>(ControlId::TabSheet1);
        ASSERT_TRUE(SendMessageW(window.Handle(ControlId::Page), TCM_GETITEMW,
                                 static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(std::wstring(caption), Wide(CaptionOf(row, Edition::Windows), language));
        break;
      }
      case ControlKind::List: {
        ASSERT_EQ(SendMessageW(handle, CB_GETCOUNT, 0, 0),
                  static_cast<LRESULT>(row.entries.size()));
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
          wchar_t entry[128] = {};
          SendMessageW(handle, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
          EXPECT_EQ(std::wstring(entry), Wide(row.entries[i], language));
        }
        EXPECT_EQ(SendMessageW(handle, CB_GETCURSEL, 0, 0), row.initial);
        break;
      }
      case ControlKind::UpDown: {
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(handle, UDM_GETBUDDY, 0, 0)),
                  window.Handle(row.buddy));
        int low = -1;
        int high = -1;
        SendMessageW(handle, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                     reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(low, row.limits.min);
        EXPECT_EQ(high, row.limits.max);
        EXPECT_EQ(SendMessageW(handle, UDM_GETPOS32, 0, 0), row.initial);
        UDACCEL step{};
        SendMessageW(handle, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(&step));
        EXPECT_EQ(step.nInc, static_cast<UINT>(row.limits.step));
        break;
      }
      case ControlKind::CheckBox:
        EXPECT_EQ(SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED, row.initial == 1);
        break;
      case ControlKind::Image:
        EXPECT_NE(SendMessageW(handle, STM_GETICON, 0, 0), 0);
        break;
      default:
        break;
    }
  }
}

// The Windows edition's start with the session is the start of Windows,
// in either language.
TEST_P(SettingsWindowBuild, TheAutostartBoxNamesTheStartOfWindows) {
  EXPECT_EQ(WindowText(window.Handle(ControlId::CheckBox6)),
            GetParam() == UserLanguage::Japanese ? L"Windows起動時にプログラムを起動する"
                                                 : L"Start VelnorTOOL when Windows starts");
}

TEST_P(SettingsWindowBuild, EveryHintIsTheTooltipOfItsControl) {
  int hints = 0;
  for (const ControlSpec& row : AllControls()) {
    const ControlText& hint = HintOf(row, Edition::Windows);
    if (hint.japanese[0] == '\0') continue;
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(row.id)));
    ++hints;
    wchar_t text[512] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window.Handle(ControlId::Form);
    tool.uId = reinterpret_cast<UINT_PTR>(window.Handle(row.id));
    tool.lpszText = text;
    SendMessageW(window.Tooltip(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), Wide(hint, GetParam()));
  }
  EXPECT_EQ(SendMessageW(window.Tooltip(), TTM_GETTOOLCOUNT, 0, 0), hints);
}

TEST_P(SettingsWindowBuild, TextsTakeTheColourOfWhatTheyAre) {
  struct Case {
    ControlId control;
    COLORREF colour;
  };
  // The tabs' plain colour is their captions' only: the sheets' captions
  // and labels take the window's.
  const Case cases[] = {
      {ControlId::Label1, RGB(0, 0, 255)},    {ControlId::CheckBox3, RGB(0, 0, 255)},
      {ControlId::GroupBox2, RGB(0, 0, 255)}, {ControlId::Label10, RGB(0, 0, 0)},
      {ControlId::Label15, RGB(0, 0, 255)},   {ControlId::Label9, RGB(0, 128, 128)},
      {ControlId::StartButton, RGB(0, 0, 0)},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& row : cases) {
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(row.control)));
    HWND control = window.Handle(row.control);
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(GetTextColor(dc), row.colour);
  }
  DeleteDC(dc);
}

TEST_P(SettingsWindowBuild, ALinkUnderThePointerIsRedAndUnderlined) {
  HDC dc = CreateCompatibleDC(nullptr);
  auto look = [&](ControlId control) {
    HWND link = window.Handle(control);
    SendMessageW(GetParent(link), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(link));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof font, &font);
    return std::make_pair(GetTextColor(dc), font.lfUnderline != 0);
  };
  const auto blue = std::make_pair(RGB(0, 0, 255), false);
  const auto hot = std::make_pair(RGB(255, 0, 0), true);
  for (ControlId link : {ControlId::Label15, ControlId::Label17}) {
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(link)));
    EXPECT_EQ(look(link), blue);
    SendMessageW(window.Handle(link), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(look(link), hot);
    SendMessageW(window.Handle(link), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(look(link), blue);
  }
  DeleteDC(dc);
}

// Moved to a screen of another scale, the window takes the frame the system
// suggests and lays everything out anew for that screen's DPI; moved back,
// it is as it was. (The system sends the message; here the test does.)
TEST_P(SettingsWindowBuild, AChangeOfDpiLaysTheWindowOutAgainForTheNewDpi) {
  HWND form = window.Handle(ControlId::Form);
  const int firstDpi = window.Scaled(96);
  // Every control's place in its parent and its font's height, the frame's
  // place on the screen first.
  const auto layout = [&] {
    std::vector<std::pair<RECT, LONG>> seen;
    RECT frame;
    GetWindowRect(form, &frame);
    seen.emplace_back(frame, 0);
    for (const ControlSpec& row : AllControls()) {
      HWND handle = window.Handle(row.id);
      LOGFONTW font{};
      if (auto* used = reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0))) {
        GetObjectW(used, sizeof font, &font);
      }
      seen.emplace_back(row.kind == ControlKind::Form ? RECT{} : PlaceInParent(handle),
                        font.lfHeight);
    }
    return seen;
  };
  const auto first = layout();
  const RECT firstFrame = first.front().first;

  const int dpi = firstDpi * 3 / 2;
  const RECT suggested{40, 30, 40 + MulDiv(firstFrame.right - firstFrame.left, 3, 2),
                       30 + MulDiv(firstFrame.bottom - firstFrame.top, 3, 2)};
  SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  RECT frame;
  GetWindowRect(form, &frame);
  EXPECT_TRUE(EqualRect(&frame, &suggested) != FALSE)
      << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom;
  EXPECT_EQ(window.Scaled(100), MulDiv(100, dpi, 96));
  for (const ControlSpec& row : AllControls()) {
    if (row.kind == ControlKind::Form) continue;
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(row.id)));
    ExpectPlacedInItsFont(window, row, dpi);
  }
  EXPECT_EQ(SendMessageW(window.Tooltip(), TTM_GETMAXTIPWIDTH, 0, 0), MulDiv(400, dpi, 96));

  SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(firstDpi, firstDpi),
               reinterpret_cast<LPARAM>(&firstFrame));
  const auto back = layout();
  ASSERT_EQ(back.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_TRUE(EqualRect(&back[i].first, &first[i].first) != FALSE);
    EXPECT_EQ(back[i].second, first[i].second);
  }
  EXPECT_EQ(SendMessageW(window.Tooltip(), TTM_GETMAXTIPWIDTH, 0, 0), MulDiv(400, firstDpi, 96));
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsWindowBuild,
                         ::testing::Values(UserLanguage::Japanese, UserLanguage::English),
                         [](const ::testing::TestParamInfo<UserLanguage>& language) {
                           return language.param == UserLanguage::Japanese ? "Japanese" : "English";
                         });

// The window with the rules attached, as the program runs it.
class SettingsWindowActs : public ::testing::Test {
 protected:
  void SetUp() override { window.AttachRules(&rules); }

  HWND Handle(ControlId control) const { return window.Handle(control); }
  // The notification a control sends its parent when the user acts on it.
  void Notify(ControlId control, int code) {
    HWND handle = Handle(control);
    SendMessageW(GetParent(handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle), code),
                 reinterpret_cast<LPARAM>(handle));
  }

  Win32SettingsWindow window{GetModuleHandleW(nullptr), UserLanguage::English};
  Win32WindowFrontEnd front{window};
  test::FakeResident resident;
  SettingsWindow rules{front, resident};
};

// The frame has the system menu and the close box only, and the window
// stands centred on the primary screen's work area from the start: the
// start button's check shows it from there when the automatic start finds
// a field to correct.
TEST_F(SettingsWindowActs, TheWindowHasNoMinimiseBoxAndShowsCentred) {
  HWND form = Handle(ControlId::Form);
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);

  front.Focus(ControlId::Edit3);
  ASSERT_TRUE(IsWindowVisible(form));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT frame;
  GetWindowRect(form, &frame);
  // Centred to the pixel the halving leaves.
  EXPECT_LE(std::abs((frame.left - monitor.rcWork.left) - (monitor.rcWork.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - monitor.rcWork.top) - (monitor.rcWork.bottom - frame.bottom)), 1);
}

TEST_F(SettingsWindowActs, TypedCharactersPassTheFieldsRules) {
  struct Case {
    ControlId field;
    const char* before;
    int selectionStart;  // -1: the whole text is selected
    std::u16string typed;
    const char* after;
  };
  const Case cases[] = {
      {ControlId::Edit1, "100", -1, u"a", "100"},  // a letter in a number
      {ControlId::Edit1, "100", -1, u"7", "7"},    // a digit replacing the selection
      {ControlId::Edit1, "100", 3, u"5", "100"},   // a full number field
      {ControlId::Edit1, "10", 2, u"5", "105"},
      {ControlId::Edit4, "2", 1, u"x", "2"},
      {ControlId::Edit3, "Shot", 4, u"*", "Shot"},  // not allowed in a file name
      {ControlId::Edit3, "Shot", 4, u"_", "Shot_"},
      // A character beyond the 16-bit range arrives in two halves.
      {ControlId::Edit3, "Shot", 4, u"\U0001F600", "Shot\U0001F600"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.before) + " + typed, into control number " +
                 std::to_string(static_cast<int>(row.field)));
    HWND edit = Handle(row.field);
    SetWindowTextW(edit, WideFromUtf8(row.before).c_str());
    SendMessageW(edit, EM_SETSEL,
                 static_cast<WPARAM>(row.selectionStart < 0 ? 0 : row.selectionStart),
                 row.selectionStart < 0 ? -1 : row.selectionStart);
    for (const char16_t unit : row.typed) SendMessageW(edit, WM_CHAR, unit, 1);
    EXPECT_EQ(front.Text(row.field), row.after);
  }
}

TEST_F(SettingsWindowActs, OnlyTheNameFieldTakesComposedInput) {
  struct Case {
    ControlId field;
    bool composes;
  };
  const Case cases[] = {{ControlId::Edit1, false},
                        {ControlId::Edit4, false},
                        {ControlId::Edit3, true},
                        {ControlId::Edit2, true}};
  for (const Case& row : cases) {
    SCOPED_TRACE("control number " + std::to_string(static_cast<int>(row.field)));
    HIMC context = ImmGetContext(Handle(row.field));
    EXPECT_EQ(context != nullptr, row.composes);
    if (context != nullptr) ImmReleaseContext(Handle(row.field), context);
  }
}

TEST_F(SettingsWindowActs, PickingJpegShowsTheQualityAndSettingTheListDoesNot) {
  const ControlId quality[] = {ControlId::Label2, ControlId::Label3, ControlId::Edit1,
                               ControlId::UpDown1};
  auto shown = [&] {
    std::vector<bool> states;
    for (ControlId control : quality) states.push_back(front.IsShown(control));
    return states;
  };
  const std::vector<bool> none(4, false);
  const std::vector<bool> all(4, true);
  ASSERT_EQ(shown(), none);
  // The program setting the list is no pick.
  front.SetIndex(ControlId::ComboBox1, 1);
  EXPECT_EQ(shown(), none);
  SendMessageW(Handle(ControlId::ComboBox1), CB_SETCURSEL, 1, 0);
  Notify(ControlId::ComboBox1, CBN_SELCHANGE);
  EXPECT_EQ(shown(), all);
  SendMessageW(Handle(ControlId::ComboBox1), CB_SETCURSEL, 2, 0);
  Notify(ControlId::ComboBox1, CBN_SELCHANGE);
  EXPECT_EQ(shown(), none);
}

TEST_F(SettingsWindowActs, TheTimerCheckBoxReportsClicksAndSettersAlike) {
  ASSERT_FALSE(front.IsShown(ControlId::Edit4));
  SendMessageW(Handle(ControlId::CheckBox3), BM_CLICK, 0, 0);
  EXPECT_TRUE(front.Checked(ControlId::CheckBox3));
  EXPECT_TRUE(front.IsShown(ControlId::Edit4));
  front.SetChecked(ControlId::CheckBox3, false);
  EXPECT_FALSE(front.IsShown(ControlId::Edit4));
  // Setting the state it has is no change.
  front.SetChecked(ControlId::CheckBox3, false);
  EXPECT_EQ(resident.log, (std::vector<std::string>{"interval 1", "interval 0"}));
}

TEST_F(SettingsWindowActs, TabsShowTheirSheetAndAnIndexOutsideChoosesNone) {
  HWND page = Handle(ControlId::Page);
  SendMessageW(page, TCM_SETCURSEL, 2, 0);
  NMHDR header{page, static_cast<UINT_PTR>(GetDlgCtrlID(page)), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(Handle(ControlId::Form), WM_NOTIFY, header.idFrom,
               reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(front.Index(ControlId::Page), 2);
  EXPECT_TRUE(front.IsShown(ControlId::TabSheet3));
  EXPECT_FALSE(front.IsShown(ControlId::TabSheet1));

  front.SetIndex(ControlId::Page, 1);
  EXPECT_TRUE(front.IsShown(ControlId::TabSheet2));
  EXPECT_FALSE(front.IsShown(ControlId::TabSheet3));
  front.SetIndex(ControlId::Page, 4);
  EXPECT_EQ(front.Index(ControlId::Page), -1);
  EXPECT_TRUE(front.IsShown(ControlId::TabSheet2));
}

TEST_F(SettingsWindowActs, TabWalksTheShownFieldsInTheDesignedOrder) {
  ShowWindow(Handle(ControlId::Form), SW_SHOW);
  SetFocus(Handle(ControlId::Page));
  std::vector<ControlId> walked;
  for (int i = 0; i < 4; ++i) {
    MSG key{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    ASSERT_TRUE(window.TakeDialogKey(key));
    walked.push_back(window.IdOf(GetFocus()));
  }
  // The quality and the other tabs' fields are hidden.
  EXPECT_EQ(walked, (std::vector<ControlId>{ControlId::ComboBox1, ControlId::CheckBox1,
                                            ControlId::StartButton, ControlId::Page}));
}

TEST_F(SettingsWindowActs, TheFolderButtonWritesThePickedFolderAndCancelKeepsTheField) {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  const std::wstring picked = folder;
  front.SetText(ControlId::Edit2, "C:/before");
  struct Case {
    int button;
    std::string field;
  };
  const Case cases[] = {{IDCANCEL, "C:/before"}, {IDOK, PathFromWide(picked)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::thread user([&] {
      HWND picker = nullptr;
      for (int tries = 0; tries < 400 && picker == nullptr; ++tries) {
        Sleep(25);
        picker = FindWindowW(nullptr, L"Browse for Folder");
      }
      if (picker == nullptr) return;
      // Found while it is still being made up: chosen once it shows.
      for (int tries = 0; tries < 400 && IsWindowVisible(picker) == FALSE; ++tries) Sleep(25);
      Sleep(200);
      SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(picked.c_str()));
      PostMessageW(picker, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    Notify(ControlId::Button1, BN_CLICKED);
    user.join();
    EXPECT_EQ(front.Text(ControlId::Edit2), c.field);
  }
}

}  // namespace
}  // namespace velnor
