/*
 * Describes every control of the settings window as one compile-time table: its kind, parent,
 * place and sizing rule, texts and hints in both languages, font, colour, cursor, list entries,
 * initial value and limits. Front ends read it through Control, AllControls and FocusOrder, all
 * read-only views of static arrays. Two static_asserts hold the table to its rules. Rows must sit
 * in ControlId order, each parent before its children. Every text must carry both languages. A row
 * that breaks either rule stops the build.
 */
#include "program/ControlTable.h"

#include <array>
#include <cstddef>

#include "common/SaveFormat.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

namespace velnor {

namespace {

using enum ControlId;
using Kind = ControlKind;
using Sizing = ControlSizing;
using Colour = ColourRole;
using Cursor = ControlCursor;

// These families serve many rows below, so a change here restyles every control that uses kUi,
// kUiBold or kInfo.
constexpr const char* kUiFamily = "MS UI Gothic";
constexpr const char* kInfoFamily = "Tahoma";
// kUi is the plain font of labels, lists, edits and most check boxes. kUiBold below shares its
// family and size and differs only in the last flag.
constexpr ControlFont kUi{kUiFamily, 12, false};
constexpr ControlFont kUiBold{kUiFamily, 12, true};
// kInfo is used only by the version tab's detail lines, Label10 to Label17. Label9 builds its own
// larger font from the same family instead.
constexpr ControlFont kInfo{kInfoFamily, 11, true};

// Each tab's group box repeats the tab's caption.
constexpr ControlText kImageCaption{"画像設定", "Image"};
// Each caption is used twice, by a tab sheet and by its group box, so editing one constant changes
// both places at once.
constexpr ControlText kSaveCaption{"保存設定", "Saving"};
constexpr ControlText kOtherCaption{"その他の設定", "Other"};
constexpr ControlText kVersionCaption{"バージョン情報", "Version"};

// In the order of the save formats' numbers.
constexpr std::array<ControlText, std::size(kSaveFormats)> FormatEntries() {
  // The array's size follows kSaveFormats, so a format added there gets its list entry here
  // without touching this function.
  std::array<ControlText, std::size(kSaveFormats)> entries{};
  // Entry i is format i's title, so ComboBox1's selected index is the save format's number. With
  // initial 0, the first format is chosen.
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = Same(kSaveFormats[i].title);
  return entries;
}
// Built by a constexpr call, so it can sit in the constexpr kControls table and be checked by the
// static_asserts below.
constexpr auto kFormats = FormatEntries();
// In the order of the naming modes' numbers.
constexpr ControlText kNamings[] = {
    {"現在の日付と時間", "Current date and time"},
    {"任意の文字＋カウント", "Text + counter"},
    {"任意の文字＋現在の日付と時間", "Text + current date and time"},
};

// A row names only what its control has; every other field keeps the
// default of ControlSpec. GCC reports such rows as missing initialisers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr ControlSpec kControls[] = {
    {.id = Form,
     .kind = Kind::Form,
     .parent = Form,
     .place = {0, 0, 355, 269},
     .text = Same("VelnorTOOL ver1.01 beta"),
     .font = kUiBold,
     .colour = Colour::Caption},
    // The tabs' font, colour and cursor are those of their captions.
    {.id = Page,
     .kind = Kind::Tabs,
     .parent = Form,
     .place = {8, 16, 339, 209},
     .font = kUi,
     .colour = Colour::Plain,
     .cursor = Cursor::Hand},
    {.id = TabSheet1,
     .kind = Kind::TabSheet,
     .parent = Page,
     .sizing = Sizing::FillsTabs,
     .text = kImageCaption},
    {.id = TabSheet2,
     .kind = Kind::TabSheet,
     .parent = Page,
     .sizing = Sizing::FillsTabs,
     .text = kSaveCaption},
    {.id = TabSheet3,
     .kind = Kind::TabSheet,
     .parent = Page,
     .sizing = Sizing::FillsTabs,
     .text = kOtherCaption},
    {.id = TabSheet4,
     .kind = Kind::TabSheet,
     .parent = Page,
     .sizing = Sizing::FillsTabs,
     .text = kVersionCaption},
    {.id = GroupBox1,
     .kind = Kind::GroupBox,
     .parent = TabSheet1,
     .place = {8, 8, 313, 161},
     .text = kImageCaption,
     .font = kUiBold},
    {.id = GroupBox2,
     .kind = Kind::GroupBox,
     .parent = TabSheet2,
     .place = {8, 8, 313, 161},
     .text = kSaveCaption,
     .font = kUiBold},
    {.id = GroupBox3,
     .kind = Kind::GroupBox,
     .parent = TabSheet3,
     .place = {8, 8, 313, 161},
     .text = kOtherCaption,
     .font = kUiBold},
    {.id = GroupBox4,
     .kind = Kind::GroupBox,
     .parent = TabSheet4,
     .place = {8, 8, 313, 161},
     .text = kVersionCaption,
     .font = kUiBold},
    {.id = Label1,
     .kind = Kind::Label,
     .parent = GroupBox1,
     .place = {32, 35},
     .sizing = Sizing::FitsText,
     .text = {"形式:", "Format:"},
     .font = kUi},
    {.id = Label2,
     .kind = Kind::Label,
     .parent = GroupBox1,
     .place = {32, 67},
     .sizing = Sizing::FitsText,
     .text = {"画質:", "Quality:"},
     .visible = false,
     .font = kUi},
    {.id = Label3,
     .kind = Kind::Label,
     .parent = GroupBox1,
     .place = {136, 67},
     .sizing = Sizing::FitsText,
     .text = Same("(0-100)"),
     .visible = false,
     .font = kUi},
    {.id = Label4,
     .kind = Kind::Label,
     .parent = GroupBox2,
     .place = {26, 35},
     .sizing = Sizing::FitsText,
     .text = {"保存先:", "Save to:"},
     .font = kUi},
    {.id = Label5,
     .kind = Kind::Label,
     .parent = GroupBox2,
     .place = {16, 67},
     .sizing = Sizing::FitsText,
     .text = {"ファイル名:", "File name:"},
     .font = kUi},
    {.id = Label6,
     .kind = Kind::Label,
     .parent = GroupBox2,
     .place = {104, 91},
     .sizing = Sizing::FitsText,
     .text = {"文字例:", "Text:"},
     .font = kUi},
    {.id = Label7,
     .kind = Kind::Label,
     .parent = GroupBox3,
     .place = {25, 59},
     .sizing = Sizing::FitsText,
     .text = {"間隔:", "Every:"},
     .visible = false,
     .font = kUi},
    {.id = Label8,
     .kind = Kind::Label,
     .parent = GroupBox3,
     .place = {112, 59},
     .sizing = Sizing::FitsText,
     .text = {"秒 (1-600)", "s (1-600)"},
     .visible = false,
     .font = kUi},
    {.id = Label9,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {34, 24, 241, 33},
     .sizing = Sizing::GrowsToText,
     .text = Same("-=Velnor TOOL=-"),
     .font = {kInfoFamily, 27, true},
     .colour = Colour::Title},
    {.id = Label10,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {176, 64},
     .sizing = Sizing::FitsText,
     .text = Same("Version:"),
     .font = kInfo,
     .colour = Colour::Plain},
    {.id = Label11,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {232, 65},
     .sizing = Sizing::FitsText,
     .text = Same("1.01(Beta"),
     .font = kInfo,
     .colour = Colour::Plain},
    {.id = Label12,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {176, 84},
     .sizing = Sizing::FitsText,
     .text = Same("Author:"),
     .font = kInfo,
     .colour = Colour::Plain},
    // Two lines: the column beside "Author:" is narrow.
    {.id = Label13,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {232, 84},
     .sizing = Sizing::FitsText,
     .text = Same("VelnorTOOL\ndevelopers"),
     .font = kInfo,
     .colour = Colour::Plain},
    {.id = Label14,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {16, 112},
     .sizing = Sizing::FitsText,
     .text = Same("Mail:"),
     .font = kInfo,
     .colour = Colour::Plain},
    {.id = Label15,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {64, 112},
     .sizing = Sizing::FitsText,
     .text = Same("velnortool@example.org"),
     .hint = {"作者宛にメールを送信します", "Sends a mail to the authors"},
     .font = kInfo,
     .colour = Colour::Link,
     .cursor = Cursor::Hand},
    {.id = Label16,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {16, 136},
     .sizing = Sizing::FitsText,
     .text = Same("Home:"),
     .font = kInfo,
     .colour = Colour::Plain},
    {.id = Label17,
     .kind = Kind::Label,
     .parent = GroupBox4,
     .place = {64, 136},
     .sizing = Sizing::FitsText,
     .text = Same("https://velnortool.example.org/"),
     .hint = {"作者が公開しているWebサイトに接続します", "Opens the authors' website"},
     .font = kInfo,
     .colour = Colour::Link,
     .cursor = Cursor::Hand},
    // The longest format name shows whole, as far as the group box allows.
    {.id = ComboBox1,
     .kind = Kind::List,
     .parent = GroupBox1,
     .place = {72, 32, 209, 20},
     .sizing = Sizing::GrowsToText,
     .entries = kFormats,
     .initial = 0,
     .font = kUi,
     .colour = Colour::Plain},
    {.id = ComboBox2,
     .kind = Kind::List,
     .parent = GroupBox2,
     .place = {72, 64, 193, 20},
     .entries = kNamings,
     .initial = 1,
     .font = kUi,
     .colour = Colour::Plain},
    {.id = Edit1,
     .kind = Kind::Edit,
     .parent = GroupBox1,
     .place = {72, 64, 41, 20},
     .text = Same(kQualityDefault),
     .visible = false,
     .font = kUi,
     .colour = Colour::Plain,
     .typingCap = kNumberFieldLength},
    {.id = Edit2,
     .kind = Kind::Edit,
     .parent = GroupBox2,
     .place = {72, 32, 193, 20},
     .font = kUi,
     .colour = Colour::Plain},
    {.id = Edit3,
     .kind = Kind::Edit,
     .parent = GroupBox2,
     .place = {152, 88, 113, 20},
     .text = Same("ScreenShot"),
     .font = kUi,
     .colour = Colour::Plain},
    {.id = Edit4,
     .kind = Kind::Edit,
     .parent = GroupBox3,
     .place = {56, 56, 33, 20},
     .text = Same(kIntervalDefault),
     .visible = false,
     .font = kUi,
     .colour = Colour::Plain,
     .typingCap = kNumberFieldLength},
    {.id = UpDown1,
     .kind = Kind::UpDown,
     .parent = GroupBox1,
     .place = {113, 64, 16, 20},
     .initial = kQualityMax,
     .visible = false,
     .cursor = Cursor::Hand,
     .limits = {0, kQualityMax, 10},
     .buddy = Edit1},
    {.id = UpDown2,
     .kind = Kind::UpDown,
     .parent = GroupBox3,
     .place = {89, 56, 16, 20},
     .initial = kIntervalDefaultSeconds,
     .visible = false,
     .cursor = Cursor::Hand,
     .limits = {kIntervalMinSeconds, kIntervalMaxSeconds, 10},
     .buddy = Edit4},
    {.id = Bevel1, .kind = Kind::Bevel, .parent = GroupBox1, .place = {16, 96, 281, 2}},
    {.id = Bevel2, .kind = Kind::Bevel, .parent = GroupBox2, .place = {16, 120, 281, 2}},
    {.id = Bevel3, .kind = Kind::Bevel, .parent = GroupBox3, .place = {16, 88, 281, 2}},
    {.id = CheckBox1,
     .kind = Kind::CheckBox,
     .parent = GroupBox1,
     .place = {150, 112, 148, 17},
     .text = {"マウスカーソルを挿入する", "Include the mouse cursor"},
     .hint = {"スクリーンショットにマウスカーソルを描写します",
              "Draws the mouse cursor into the screenshots"},
     .font = kUiBold,
     .cursor = Cursor::Hand},
    {.id = CheckBox2,
     .kind = Kind::CheckBox,
     .parent = GroupBox2,
     .place = {58, 128, 241, 17},
     .text = {"プログラム終了時にカウントを初期化しない", "Keep the counter when the program ends"},
     .hint = {"ファイル名に使用するカウントを終了後も保存し、次回からの起動以降も継続させます",
              "Saves the counter used in file names when the program ends and carries it on at "
              "the next start"},
     .initial = 1,
     .font = kUiBold,
     .cursor = Cursor::Hand},
    {.id = CheckBox3,
     .kind = Kind::CheckBox,
     .parent = GroupBox3,
     .place = {24, 32, 193, 17},
     .text = {"タイマーによる自動撮影を有効にする", "Take screenshots on a timer"},
     .hint = {"指定した秒間隔毎に自動でスクリーンショットを撮影します",
              "Takes a screenshot automatically every given number of seconds"},
     .font = kUi,
     .cursor = Cursor::Hand},
    {.id = CheckBox4,
     .kind = Kind::CheckBox,
     .parent = GroupBox3,
     .place = {176, 57, 121, 17},
     .text = {"アクティブ画面の撮影", "Active window only"},
     .hint = {"タイマー自動撮影で、アクティブ画面のみを撮影し続けます",
              "Timer shots take only the active window"},
     .visible = false,
     .font = kUi,
     .cursor = Cursor::Hand},
    {.id = CheckBox5,
     .kind = Kind::CheckBox,
     .parent = GroupBox3,
     .place = {64, 104, 233, 17},
     .text = {"プログラム起動時に自動的に実行を開始する",
              "Start capturing when the program starts"},
     .hint = {"次回からの起動時に設定画面を表示せず実行を開始します",
              "From the next start on, starts capturing without showing this window"},
     .font = kUi,
     .cursor = Cursor::Hand},
    {.id = CheckBox6,
     .kind = Kind::CheckBox,
     .parent = GroupBox3,
     .place = {64, 128, 225, 17},
     .text = {"ログイン時にプログラムを起動する", "Start VelnorTOOL when I log in"},
     .hint = {"ログイン時に本プログラムを自動で起動させます",
              "Starts this program automatically when you log in"},
     // Windows users know the start with the system, and its Run key
     // starts the program then.
     .windowsText = {"Windows起動時にプログラムを起動する", "Start VelnorTOOL when Windows starts"},
     .windowsHint = {"Windowsの起動時に本プログラムを自動で起動させます",
                     "Starts this program automatically when Windows starts"},
     .font = kUiBold,
     .cursor = Cursor::Hand},
    {.id = Button1,
     .kind = Kind::Button,
     .parent = GroupBox2,
     .place = {270, 32, 27, 20},
     .text = Same("..."),
     .hint = {"保存先のフォルダを選択するダイアログを表示します",
              "Opens a dialog to choose the folder for the screenshots"},
     .font = kUi,
     .colour = Colour::Plain,
     .cursor = Cursor::Hand},
    {.id = StartButton,
     .kind = Kind::Button,
     .parent = Form,
     .place = {8, 232, 339, 25},
     .text = {"自動キャプチャーを開始する", "Start automatic capture"},
     .hint = {"全ての設定に基づき、実行を開始します",
              "Starts capturing with all of these settings"},
     .font = kUiBold,
     .colour = Colour::Plain,
     .cursor = Cursor::Hand},
    {.id = Image1,
     .kind = Kind::Image,
     .parent = GroupBox4,
     .place = {56, 64, 32, 32},
     .picture = "program-32"},
    {.id = SubIcon,
     .kind = Kind::Image,
     .parent = Form,
     .place = {8, 224, 32, 32},
     .visible = false,
     .picture = "capture-32"},
};
#pragma GCC diagnostic pop

// Fifteen controls, walking tab by tab. First the tabs themselves. Then the image tab (ComboBox1,
// Edit1, CheckBox1) and the saving tab (Edit2 to CheckBox2). Then the other tab (CheckBox3 to
// CheckBox6), and finally StartButton. Labels, bevels, images, group boxes, sheets and the up-down
// arrows are absent, and the rows marked hidden in kControls are listed all the same. Nothing
// below checks this list for duplicates or against kControls.
constexpr ControlId kFocusOrder[] = {Page,    ComboBox1, Edit1,     CheckBox1, Edit2,
                                     Button1, ComboBox2, Edit3,     CheckBox2, CheckBox3,
                                     Edit4,   CheckBox4, CheckBox5, CheckBox6, StartButton};

// A control finds its row by its number, and a front end that makes the
// controls row by row finds each parent made before its children.
constexpr bool ListsEveryControlInOrder() {
  // A table of any other length fails here. This check is what lets Control index the array
  // directly: with 48 ids, Form is 0 and SubIcon is 47.
  if (std::size(kControls) != kControlCount) return false;
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    const ControlSpec& row = kControls[i];
    // Row i must carry id i. For example, row 27 must be ComboBox1, so a row that is moved,
    // missing or doubled stops the build.
    if (static_cast<std::size_t>(row.id) != i) return false;
    // Exactly one row is of kind Form, and it is the Form row.
    if ((row.id == Form) != (row.kind == Kind::Form)) return false;
    // A parent's id must be smaller than its child's. For example, Label1 (10) sits in GroupBox1
    // (6), which sits in TabSheet1 (2), which sits in Page (1). This also rules out loops. Form is
    // exempt because it names itself as parent, and 0 >= 0 would fail. An up-down's buddy is not
    // checked here, though both come earlier: Edit1 is 29 and UpDown1 is 33.
    if (row.id != Form && row.parent >= row.id) return false;
  }
  return true;
}
// Being a static_assert, a broken table is caught when compiling, never while the window is built.
static_assert(ListsEveryControlInOrder(), "kControls lists every ControlId once, in order");

// No text shows in one language and not in the other.
constexpr bool EveryTextHasBothLanguages() {
  // Fields a row leaves unset keep ControlSpec's default, so that default must pass
  // HasBothLanguages too. The bevel and image rows, which set no text, prove that it does.
  for (const ControlSpec& row : kControls) {
    // Same(...) rows pass as well, so Same yields a text that satisfies both languages.
    if (!HasBothLanguages(row.text) || !HasBothLanguages(row.hint)) return false;
    if (!HasBothLanguages(row.windowsText) || !HasBothLanguages(row.windowsHint)) return false;
    // For rows without a list the entries are empty, and this loop does not run. For ComboBox1 and
    // ComboBox2 it checks every format name and naming mode.
    for (const ControlText& entry : row.entries) {
      if (!HasBothLanguages(entry)) return false;
    }
  }
  return true;
}
static_assert(EveryTextHasBothLanguages(), "every text of kControls has both languages");

}  // namespace

// There is no bounds check: a valid id is always in range because of the static_assert above. A
// number cast to ControlId at kControlCount or beyond would read past the table.
const ControlSpec& Control(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }

// The span covers the static table for the life of the program. It is in ControlId order, so a
// front end that makes the controls in this order meets each parent before its children.
std::span<const ControlSpec> AllControls() { return kControls; }

// A static array, valid for as long as the program runs.
std::span<const ControlId> FocusOrder() { return kFocusOrder; }

}  // namespace velnor
