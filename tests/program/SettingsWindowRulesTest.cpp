// The settings window's rules without a toolkit: what the fields take, the
// corrections on leaving them, what shows with the format, the naming and
// the timer, the start button's checks and the snapshot it hands over,
// setting.ini into the window, the picker and the links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../settings/ScopedEnvironment.h"
#include "FakeWindow.h"
#include "common/Errors.h"
#include "common/ShownPath.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace velnor::test {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class Folder {
 public:
  Folder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("velnor-rules-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // With "/" between the parts, as the program writes paths on every system.
  std::string Path() const { return path_.generic_string(); }
  std::string File(const std::string& name) const { return Path() + "/" + name; }

 private:
  fs::path path_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string kNoFolder = "保存先を指定して下さい";
const std::string kFolderMissing = "指定されたフォルダは存在しません";
const std::string kNoNameText = "ファイル名の文字例を指定して下さい";

TEST(SettingsWindowRules, KeyFiltersDropRefusedCharactersWithABeep) {
  struct Case {
    ControlId field;
    char32_t key;
    bool taken;
  };
  const Case cases[] = {
      {ControlId::Edit1, U'0', true},  {ControlId::Edit1, U'9', true},
      {ControlId::Edit1, U'\b', true}, {ControlId::Edit1, U'a', false},
      {ControlId::Edit1, U'-', false}, {ControlId::Edit1, U'５', false},  // a wide digit
      {ControlId::Edit4, U'7', true},  {ControlId::Edit4, U'\b', true},
      {ControlId::Edit4, U' ', false}, {ControlId::Edit4, U'+', false},
      {ControlId::Edit3, U'a', true},  {ControlId::Edit3, U'画', true},
      {ControlId::Edit3, U'-', true},  {ControlId::Edit3, U' ', true},
      {ControlId::Edit3, U'／', true},  // a wide slash names no folder
      {ControlId::Edit3, U'/', false}, {ControlId::Edit3, U'\\', false},
      {ControlId::Edit3, U':', false}, {ControlId::Edit3, U'*', false},
      {ControlId::Edit3, U'?', false}, {ControlId::Edit3, U'"', false},
      {ControlId::Edit3, U'<', false}, {ControlId::Edit3, U'>', false},
      {ControlId::Edit3, U'|', false}, {ControlId::Edit3, U'.', false},
  };
  for (const Case& c : cases) {
    Rig rig;
    char32_t key = c.key;
    if (c.field == ControlId::Edit1) rig.rules.Edit1KeyPress(key);
    if (c.field == ControlId::Edit3) rig.rules.Edit3KeyPress(key);
    if (c.field == ControlId::Edit4) rig.rules.Edit4KeyPress(key);
    const auto seen = ControlName(c.field) + std::string(" U+") + std::to_string(c.key);
    EXPECT_EQ(key, c.taken ? c.key : U'\0') << seen;
    EXPECT_EQ(rig.window.log,
              c.taken ? std::vector<std::string>{} : std::vector<std::string>{"beep"})
        << seen;
  }
}

// A whole key as the window sees it: the number fields' limit counts the
// text beside the selection the key replaces, and a digit into a full field
// goes without a beep.
TEST(SettingsWindowRules, TypedKeysKeepTheNumberFieldsShort) {
  struct Case {
    ControlId field;
    std::u32string typed;
    std::size_t kept;
    bool dropped;
    int beeps;
  };
  const Case cases[] = {
      {ControlId::Edit1, U"5", 2, false, 0},
      {ControlId::Edit1, U"5", 3, true, 0},
      {ControlId::Edit4, U"5", 5, true, 0},  // a longer text from the file
      {ControlId::Edit1, U"\b", 3, false, 0},
      {ControlId::Edit4, U"x", 3, true, 1},
      {ControlId::Edit4, U"x", 0, true, 1},
      {ControlId::Edit3, U"7", 40, false, 0},  // the name has no such limit
      {ControlId::Edit3, U"a:", 0, true, 1},
  };
  for (const Case& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.rules.DropsTypedKey(c.field, c.typed, c.kept), c.dropped)
        << ControlName(c.field) << " kept " << c.kept;
    EXPECT_EQ(static_cast<int>(rig.window.log.size()), c.beeps) << ControlName(c.field);
  }

  Rig rig;
  EXPECT_EQ(rig.rules.ComposedName(U"画面/01:"), U"画面01");
  EXPECT_EQ(rig.window.log, (std::vector<std::string>{"beep", "beep"}));
}

TEST(SettingsWindowRules, LeavingANumberFieldCorrectsItsText) {
  struct Case {
    ControlId field;
    std::string typed;
    std::string left;
  };
  const Case cases[] = {
      {ControlId::Edit1, "", "100"},    {ControlId::Edit1, "101", "100"},
      {ControlId::Edit1, "075", "075"}, {ControlId::Edit1, "0", "0"},
      {ControlId::Edit4, "", "2"},      {ControlId::Edit4, "0", "1"},
      {ControlId::Edit4, "000", "1"},   {ControlId::Edit4, "601", "600"},
      {ControlId::Edit4, "600", "600"}, {ControlId::Edit4, "05", "05"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.window.texts[c.field] = c.typed;
    if (c.field == ControlId::Edit1) rig.rules.Edit1Exit();
    if (c.field == ControlId::Edit4) rig.rules.Edit4Exit();
    EXPECT_EQ(rig.window.Text(c.field), c.left) << ControlName(c.field) << " '" << c.typed << "'";
    // A text the rule leaves alone is not set again (the cursor stays).
    EXPECT_EQ(rig.window.setterCalls, c.typed == c.left ? 0 : 1) << c.typed;
  }
}

// Every interval typed sets the timer's period; the empty text leaves it.
TEST(SettingsWindowRules, IntervalTextSetsTheTimerPeriod) {
  Rig rig;
  for (const char* text : {"5", "", "0", "600", "999"}) rig.window.SetText(ControlId::Edit4, text);
  EXPECT_EQ(rig.resident.log, (std::vector<std::string>{"period 5000", "period 1000",
                                                        "period 600000", "period 999000"}));
}

TEST(SettingsWindowRules, FormatNamingAndTimerShowTheirControls) {
  const std::vector<ControlId> quality = {ControlId::Label2, ControlId::Edit1, ControlId::UpDown1,
                                          ControlId::Label3};
  const std::vector<ControlId> name = {ControlId::Label6, ControlId::Edit3};
  const std::vector<ControlId> interval = {ControlId::Label7, ControlId::Edit4, ControlId::UpDown2,
                                           ControlId::Label8, ControlId::CheckBox4};
  struct Case {
    ControlId list;
    std::int32_t index;
    const std::vector<ControlId>* controls;
    bool shown;
  };
  const Case cases[] = {
      {ControlId::ComboBox1, 0, &quality, false},
      {ControlId::ComboBox1, 1, &quality, true},
      {ControlId::ComboBox1, 2, &quality, false},
      {ControlId::ComboBox1, -1, &quality, false},
      {ControlId::ComboBox2, 0, &name, false},
      {ControlId::ComboBox2, 1, &name, true},
      {ControlId::ComboBox2, 2, &name, true},
      {ControlId::ComboBox2, -1, &name, true},  // no mode chosen still names by the text
  };
  for (const Case& c : cases) {
    Rig rig;
    // The other state first, so that the pick has to change it.
    for (const ControlId control : *c.controls) rig.window.hidden[control] = c.shown;
    rig.window.SetIndex(c.list, c.index);
    rig.rules.Picked(c.list);
    for (const ControlId control : *c.controls) {
      EXPECT_EQ(rig.window.IsShown(control), c.shown)
          << (c.list == ControlId::ComboBox1 ? "format " : "naming ") << c.index;
    }
  }

  Rig rig;
  for (const bool on : {true, false}) {
    rig.window.SetChecked(ControlId::CheckBox3, on);
    for (const ControlId control : interval) EXPECT_EQ(rig.window.IsShown(control), on);
  }
  rig.window.SetChecked(ControlId::CheckBox1, true);
  EXPECT_EQ(rig.resident.log, (std::vector<std::string>{"interval 1", "interval 0", "cursor 1"}));
}

// Each failed check warns, brings the save tab forward and leads the user
// to the field to fix; nothing starts.
TEST(SettingsWindowRules, StartButtonChecksWarnAndLeadToTheField) {
  Folder folder;
  WriteFile(folder.File("file"), "x");
  const std::string gone = folder.File("gone");
  struct Case {
    std::string label;
    std::string folder;
    std::string nameText;
    UserLanguage language;
    std::vector<std::string> log;
    std::string folderAfter;
  };
  std::vector<Case> cases = {
      {"no folder",
       "",
       "ScreenShot",
       UserLanguage::Japanese,
       {"message Warning " + kNoFolder, "page 1", "picker"},
       ""},
      {"no folder, English",
       "",
       "ScreenShot",
       UserLanguage::English,
       {"message Warning Please choose the folder to save to.", "page 1", "picker"},
       ""},
      {"gone",
       gone,
       "ScreenShot",
       UserLanguage::Japanese,
       {"message Warning " + kFolderMissing, "page 1", "text Edit2=", "picker"},
       ""},
      {"spaces are no folder",
       "   ",
       "ScreenShot",
       UserLanguage::Japanese,
       {"message Warning " + kFolderMissing, "page 1", "text Edit2=", "picker"},
       ""},
      {"a file",
       folder.File("file"),
       "ScreenShot",
       UserLanguage::Japanese,
       {"message Warning " + kFolderMissing, "page 1", "text Edit2=", "picker"},
       ""},
      {"no name",
       folder.Path(),
       "",
       UserLanguage::Japanese,
       {"message Warning " + kNoNameText, "focus Edit3"},
       folder.Path()},
      {"no name, English",
       folder.Path(),
       "",
       UserLanguage::English,
       {"message Warning Please enter the text for the file names.", "focus Edit3"},
       folder.Path()},
  };
#ifndef _WIN32
  // A process's folder takes no new file, not even from root: the window
  // comes up, as the automatic start presses the button unseen.
  cases.push_back(
      {"not writable",
       "/proc/1",
       "ScreenShot",
       UserLanguage::Japanese,
       {"message Warning 指定されたフォルダに書き込めません", "show", "page 1", "picker"},
       "/proc/1"});
#endif
  for (const Case& c : cases) {
    Rig rig;
    rig.window.language = c.language;
    rig.window.texts[ControlId::Edit2] = c.folder;
    rig.window.texts[ControlId::Edit3] = c.nameText;
    rig.rules.StartButtonClick();
    EXPECT_EQ(rig.window.log, c.log) << c.label;
    EXPECT_EQ(rig.window.Text(ControlId::Edit2), c.folderAfter) << c.label;
    EXPECT_FALSE(rig.resident.started.has_value()) << c.label;
  }
}

TEST(SettingsWindowRules, PassingStartHandsTheSnapshotOver) {
  Folder folder;
  struct Case {
    std::string label;
    std::int32_t format;
    std::string quality;
    std::int32_t naming;
    bool nameShown;
    std::string nameText;
    std::string folder;
    CaptureSnapshot expected;
  };
  const std::string slashed = folder.Path() + "/";
  const Case cases[] = {
      {"JPEG",
       1,
       "075",
       1,
       true,
       "Shot",
       folder.Path(),
       {SaveFormat::Jpeg, 75, 1, slashed, "Shot"}},
      {"folder with its slash",
       2,
       "100",
       2,
       true,
       "a b",
       slashed,
       {SaveFormat::Png, 100, 2, slashed, "a b"}},
      // A hidden name field is no reason to stop, even empty.
      {"date names", 0, "100", 0, false, "", folder.Path(), {SaveFormat::Bmp, 100, 0, slashed, ""}},
      {"nothing chosen",
       -1,
       "300",
       -1,
       true,
       "x",
       folder.Path(),
       {SaveFormat::None, 300, -1, slashed, "x"}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.window.indexes[ControlId::ComboBox1] = c.format;
    rig.window.texts[ControlId::Edit1] = c.quality;
    rig.window.indexes[ControlId::ComboBox2] = c.naming;
    rig.window.hidden[ControlId::Edit3] = !c.nameShown;
    rig.window.texts[ControlId::Edit3] = c.nameText;
    rig.window.texts[ControlId::Edit2] = c.folder;
    rig.rules.StartButtonClick();
    ASSERT_TRUE(rig.resident.started.has_value()) << c.label;
    const CaptureSnapshot& s = *rig.resident.started;
    EXPECT_EQ(s.SaveFormat, c.expected.SaveFormat) << c.label;
    EXPECT_EQ(s.JpegQuality, c.expected.JpegQuality) << c.label;
    EXPECT_EQ(s.NameMode, c.expected.NameMode) << c.label;
    EXPECT_EQ(s.SavePath, c.expected.SavePath) << c.label;
    EXPECT_EQ(s.NameText, c.expected.NameText) << c.label;
    EXPECT_TRUE(rig.window.log.empty()) << c.label;
  }

  // A quality that is no number stops the start with the format fixed.
  Rig rig;
  rig.window.texts[ControlId::Edit2] = folder.Path();
  rig.window.indexes[ControlId::ComboBox1] = 2;
  rig.window.indexes[ControlId::ComboBox2] = 0;
  rig.window.texts[ControlId::Edit1] = "";
  EXPECT_THROW(rig.rules.StartButtonClick(), EConvertError);
  EXPECT_FALSE(rig.resident.started.has_value());
  EXPECT_EQ(rig.resident.snapshot.SaveFormat, SaveFormat::Png);
  EXPECT_EQ(rig.resident.snapshot.NameMode, 1);
  EXPECT_EQ(rig.resident.snapshot.SavePath, "");
}

TEST(SettingsWindowRules, PickerFillsTheFolderUnlessCancelled) {
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>("/chosen/folder"), std::optional<std::string>()}) {
    Rig rig;
    rig.window.texts[ControlId::Edit2] = "/before";
    rig.window.pickerAnswer = answer;
    rig.rules.Button1Click();
    EXPECT_EQ(rig.window.Text(ControlId::Edit2), answer.value_or("/before"));
  }
  // The folder picked after the empty folder's warning is the one to start with.
  Rig rig;
  rig.window.pickerAnswer = "/chosen/folder";
  rig.rules.StartButtonClick();
  EXPECT_EQ(rig.window.Text(ControlId::Edit2), "/chosen/folder");
  EXPECT_FALSE(rig.resident.started.has_value());
}

TEST(SettingsWindowRules, LinksOpenTheirAddressesOrShowThem) {
  struct Case {
    ControlId label;
    bool opens;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {ControlId::Label15, true, {"open mailto:velnortool@example.org"}},
      {ControlId::Label17, true, {"open https://velnortool.example.org/"}},
      {ControlId::Label15,
       false,
       {"open mailto:velnortool@example.org",
        "message Information このアドレスを開けるアプリケーションがありません\n"
        "velnortool@example.org"}},
      {ControlId::Label17,
       false,
       {"open https://velnortool.example.org/",
        "message Information このアドレスを開けるアプリケーションがありません\n"
        "https://velnortool.example.org/"}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.window.opensAddresses = c.opens;
    if (c.label == ControlId::Label15) rig.rules.Label15Click();
    if (c.label == ControlId::Label17) rig.rules.Label17Click();
    EXPECT_EQ(rig.window.log, c.log);
  }
}

// setting.ini into the window, with the corrections a load makes.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFilePathForTesting(folder_.File("setting.ini"));
    // A save also makes or removes the autostart entry: the test's own.
    env_.Set("XDG_CONFIG_HOME", folder_.File("config"));
  }
  void TearDown() override { SetSettingsFilePathForTesting(""); }
  void Write(const std::string& text) { WriteFile(folder_.File("setting.ini"), text); }

  Folder folder_;
  ScopedEnvironment env_;
};

TEST_F(LoadTest, ValuesArriveCorrected) {
  struct Case {
    std::string file;
    ControlId control;
    std::string text;  // for an edit
  };
  const Case cases[] = {
      {"[Other]\nInterval=0\n", ControlId::Edit4, "1"},
      {"[Other]\nInterval=-5\n", ControlId::Edit4, "-5"},
      {"[Other]\nInterval=9999\n", ControlId::Edit4, "600"},
      {"[Other]\nInterval=0007\n", ControlId::Edit4, "0007"},
      // The quality is corrected when its field is left, not at the load.
      {"[Image]\nQuality=250\n", ControlId::Edit1, "250"},
      {"[Save]\nName=\n", ControlId::Edit3, ""},
  };
  for (const Case& c : cases) {
    Write(c.file);
    Rig rig;
    rig.rules.Load();
    EXPECT_EQ(rig.window.Text(c.control), c.text) << c.file;
  }

  // A folder that went away falls back to the program's default one.
  Write("[Save]\nPath=" + folder_.File("gone") + "\n");
  Rig rig;
  rig.rules.Load();
  EXPECT_EQ(rig.window.Text(ControlId::Edit2), DefaultOutputFolder(rig.rules.ExeDir));
  Write("[Save]\nPath=" + folder_.Path() + "\n");
  rig.rules.Load();
  EXPECT_EQ(rig.window.Text(ControlId::Edit2), folder_.Path());
}

// Lists and tabs outside their range choose nothing, and what hangs on the
// lists and the timer follows the loaded values although no user picked.
TEST_F(LoadTest, ListsTabAndSwitchesFollowTheFile) {
  Write(
      "[Image]\nFormat=1\nCursor=1\n[Save]\nCount=42\nFile=0\nClear=0\n"
      "[Other]\nPage=7\nTimer=1\nInterval=3\nActive=1\n");
  Rig rig;
  rig.rules.Load();
  const FakeWindow& w = rig.window;
  EXPECT_EQ(w.Index(ControlId::ComboBox1), 1);
  EXPECT_TRUE(w.IsShown(ControlId::Edit1));
  EXPECT_EQ(w.Index(ControlId::ComboBox2), 0);
  EXPECT_FALSE(w.IsShown(ControlId::Edit3));
  EXPECT_EQ(w.Index(ControlId::Page), -1);
  EXPECT_TRUE(w.IsShown(ControlId::Edit4));
  EXPECT_TRUE(w.Checked(ControlId::CheckBox4));
  EXPECT_FALSE(w.Checked(ControlId::CheckBox2));
  EXPECT_EQ(rig.resident.count, 42U);
  EXPECT_EQ(rig.resident.log, (std::vector<std::string>{"cursor 1", "interval 1", "period 3000"}));

  // And back out as the same value, the counter from resident mode.
  rig.resident.count = 50;
  const Settings s = rig.rules.FromWindow();
  EXPECT_EQ(s.format, SaveFormat::Jpeg);
  EXPECT_EQ(s.naming, NamingMode::DateTime);
  EXPECT_EQ(s.page, -1);
  EXPECT_EQ(s.count, 50);
  EXPECT_TRUE(s.timer && s.activeOnly && s.cursor);
  EXPECT_FALSE(s.keepCount || s.autoStart || s.startup);
  EXPECT_EQ(s.interval, "3");
}

TEST_F(LoadTest, AnIntervalThatIsNoNumberLeavesTheWindowUntouched) {
  for (const char* interval : {"abc", "", "1.5"}) {
    Write(std::string("[Image]\nFormat=2\n[Other]\nInterval=") + interval + "\n");
    Rig rig;
    EXPECT_THROW(rig.rules.Load(), EConvertError) << interval;
    EXPECT_EQ(rig.window.setterCalls, 0) << interval;
    EXPECT_EQ(rig.resident.countSets, 0) << interval;
    EXPECT_TRUE(rig.resident.log.empty()) << interval;
  }
}

// With "start at program start" the window stays hidden and the start
// button is pressed.
TEST_F(LoadTest, AutomaticStartPressesTheStartButton) {
  for (const bool automatic : {false, true}) {
    Write("[Save]\nPath=" + folder_.Path() + "\n[Other]\nAuto=" + (automatic ? "1" : "0") + "\n");
    Rig rig;
    bool showWindow = true;
    rig.rules.FormCreate(showWindow);
    EXPECT_EQ(showWindow, !automatic);
    EXPECT_EQ(rig.resident.started.has_value(), automatic);
  }
}

// The start button stores what it fixed, so that a program killed later
// (taskkill /f, SIGKILL, a power cut) starts with the settings its shots
// were taken with; never before a load, which decides whether the file may
// be written at all.
TEST_F(LoadTest, StartButtonStoresTheSettings) {
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded);
    Write("[Image]\nFormat=2\n[Save]\nPath=" + folder_.Path() + "\nFile=0\n");
    Rig rig;
    if (loaded) rig.rules.Load();
    rig.window.SetText(ControlId::Edit2, folder_.Path());
    rig.window.SetIndex(ControlId::ComboBox1, 1);
    rig.window.SetText(ControlId::Edit1, "60");
    rig.rules.StartButtonClick();
    ASSERT_TRUE(rig.resident.started.has_value());
    const IniFile ini(folder_.File("setting.ini"));
    const Settings stored = ReadSettings(ini);
    EXPECT_EQ(stored.format, loaded ? SaveFormat::Jpeg : SaveFormat::Png);
    EXPECT_EQ(stored.quality, loaded ? "60" : "100");
  }
}

// A saved folder missing at start (a USB disk or a share not yet there):
// this session saves into the fallback and says so once, naming both, and
// the file keeps the user's folder unless the user chooses another.
TEST_F(LoadTest, AMissingFolderIsReplacedForTheSessionOnly) {
  const std::string gone = folder_.File("usb");
  const std::string other = folder_.File("other");
  fs::create_directories(other);
  for (const bool userChoosesAnother : {false, true}) {
    SCOPED_TRACE(userChoosesAnother);
    Write("[Save]\nPath=" + gone + "\n[Other]\nAuto=1\n");
    Rig rig;
    bool showWindow = true;
    rig.rules.FormCreate(showWindow);
    const std::string fallback = DefaultOutputFolder(rig.rules.ExeDir);
    ASSERT_TRUE(rig.resident.started.has_value());
    EXPECT_EQ(rig.resident.started->SavePath.rfind(fallback, 0), 0u);
    ASSERT_EQ(rig.resident.notices.size(), 1u);
    EXPECT_NE(rig.resident.notices[0].find(ShownPath(gone)), std::string::npos);
    EXPECT_NE(rig.resident.notices[0].find(ShownPath(fallback)), std::string::npos);
    {
      const IniFile ini(folder_.File("setting.ini"));
      EXPECT_EQ(ReadSettings(ini).folder, gone);
    }

    // Back in the window and started again: told once only.
    if (userChoosesAnother) rig.window.SetText(ControlId::Edit2, other);
    rig.rules.StartButtonClick();
    EXPECT_EQ(rig.resident.notices.size(), 1u);
    rig.rules.Save();
    const IniFile ini(folder_.File("setting.ini"));
    EXPECT_EQ(ReadSettings(ini).folder, userChoosesAnother ? other : gone);
  }
}

// The counter is stored alone only after a load that could read the file,
// and only while it is kept across runs.
TEST_F(LoadTest, CounterIsStoredOnlyWhereItIsKept) {
  struct Case {
    bool loaded;
    bool keepCount;
    std::int32_t stored;
  };
  const Case cases[] = {{false, true, 5}, {true, false, 5}, {true, true, 77}};
  for (const Case& c : cases) {
    Write("[Save]\nCount=5\n");
    Rig rig;
    if (c.loaded) rig.rules.Load();
    rig.window.checks[ControlId::CheckBox2] = c.keepCount;
    rig.resident.count = 77;
    rig.rules.StoreCount();
    const IniFile ini(folder_.File("setting.ini"));
    EXPECT_EQ(ReadSettings(ini).count, c.stored) << c.loaded << c.keepCount;
  }
}

// The close's save keeps a Shift-JIS file in Shift-JIS; a name that
// Shift-JIS cannot hold makes it UTF-8, and resident mode hears of it.
TEST_F(LoadTest, ShiftJisFileIsSavedInShiftJisUntilAValueCannotBe) {
  const std::string path = folder_.File("setting.ini");
  struct Case {
    std::string name;
    std::string savedLine;  // the Name line's bytes on disk
    bool toldUtf8;
  };
  const Case cases[] = {{"\xE7\x94\xBB\xE9\x9D\xA2", "Name=\x89\xE6\x96\xCA\n", false},
                        {"Caf\xC3\xA9", "Name=Caf\xC3\xA9\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("[Save]\nName=\x89\xE6\x96\xCA\n; \x85\x20\n");  // 画面, and a byte that is no character
    Rig rig;
    rig.rules.Load();
    rig.window.texts[ControlId::Edit3] = c.name;
    rig.rules.Save();
    const std::string saved = ReadSettingsFile(path);
    EXPECT_NE(saved.find(c.savedLine), std::string::npos) << saved;
    EXPECT_EQ(saved.find("; \x85\x20\n") != std::string::npos, !c.toldUtf8) << saved;
    EXPECT_EQ(rig.resident.becameUtf8,
              c.toldUtf8 ? std::vector<std::string>{path} : std::vector<std::string>{});
  }
}

// Resident mode's tray marks switch the check boxes, whose rules then run.
TEST(SettingsWindowRules, TrayMarksSwitchTheCheckBoxes) {
  Rig rig;
  WindowLink& link = rig.rules;
  link.SetCursorOption(true);
  link.SetIntervalShots(true);
  rig.window.checks[ControlId::CheckBox4] = true;
  EXPECT_TRUE(link.CursorOptionOn());
  EXPECT_TRUE(link.IntervalShotsOn());
  EXPECT_TRUE(link.ActiveWindowShotsOn());
  EXPECT_TRUE(rig.window.IsShown(ControlId::Edit4));
  EXPECT_EQ(rig.resident.log, (std::vector<std::string>{"cursor 1", "interval 1"}));
}

}  // namespace
}  // namespace velnor::test
