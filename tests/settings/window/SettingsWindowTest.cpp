/*
 * Drives the main window through loading and saving setting.ini in a private temporary folder,
 * with HOME and XDG_CONFIG_HOME pointed there and the settings path redirected by
 * SetSettingsFilePathForTesting. A typical test writes a file, calls LoadSettings (or FormCreate),
 * checks the widgets and the resident's timer and counter, then saves and compares the bytes on
 * disk. The parameterised cases cover how odd values are corrected on load and what the save
 * writes for them. The last tests take real shots from a fake screen to check when the shot
 * counter reaches the file and which number a shot takes when a close interrupts it.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "SettingsFiles.h"
#include "capture/CaptureSnapshot.h"
#include "common/Errors.h"
#include "image/Bitmap.h"
#include "settings/ExePaths.h"
#include "settings/SettingsErrors.h"
#include "settings/SettingsLocation.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "ui/TFMain.h"

namespace velnor {
namespace {

using test::ReadText;
using test::WriteText;

// The main window with setting.ini and the user's configuration folder in
// a private temporary folder.
class SettingsWindowTest : public ::testing::Test {
 protected:
  // The environment and the settings path are set before the window is constructed, so the window
  // sees only the temporary folder from its first step.
  void SetUp() override {
    env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
    env_.Set("HOME", dir_.File("home"));
    SetSettingsFilePathForTesting(IniPath());
    main_ = std::make_unique<TFMain>(screen_);
    main_->Resident->TrayAvailable = [] { return true; };  // a desktop with a tray
  }
  // The window is destroyed while the path override still points into the temporary folder; only
  // then is the override cleared for the next test.
  void TearDown() override {
    main_.reset();
    SetSettingsFilePathForTesting("");
  }

  std::string IniPath() const { return dir_.File("setting.ini"); }
  std::string AutostartPath() const {
    return dir_.File("config") + "/autostart/io.github.velnortool.VelnorTOOL.desktop";
  }
  // Empty when the save left no readable file, because ReadText gives empty for a file it cannot
  // read.
  std::string SaveAndRead() {
    main_->SaveSettings();
    return ReadText(IniPath());
  }

  // Members are destroyed in reverse order: main_ goes before the screen_ it was built with, and
  // env_ restores the variables before dir_ is removed.
  test::TempDir dir_;
  test::ScopedEnvironment env_;
  test::FakeScreenSource screen_;
  std::unique_ptr<TFMain> main_;
};

// Each part must end with its own newline; the sections always come in this order.
std::string FileOf(const std::string& image, const std::string& save, const std::string& other) {
  return "[Image]\n" + image + "[Save]\n" + save + "[Other]\n" + other;
}

// With no file, every control shows its default, and the first save writes every key in a fixed
// order, even though the file never had them.
TEST_F(SettingsWindowTest, NoFileShowsTheDefaultsAndCloseWritesAllKeys) {
  main_->LoadSettings();
  TFMain& m = *main_;
  const ExePaths paths = CurrentExePaths();
  EXPECT_EQ(m.Binding->ExeName, paths.ExeName);
  EXPECT_EQ(m.Binding->ExeDir, paths.ExeDir);

  EXPECT_EQ(m.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(m.Edit1->text(), "100");
  EXPECT_TRUE(m.Edit1->isHidden());
  EXPECT_TRUE(m.Label2->isHidden());
  EXPECT_FALSE(m.CheckBox1->isChecked());
  EXPECT_EQ(m.Resident->Job->ShotCount, 1);
  // The output folder falls back to the program's own folder, and that folder is what Path is
  // saved as.
  EXPECT_EQ(m.Edit2->text().toStdString(), paths.ExeDir);
  EXPECT_EQ(m.ComboBox2->currentIndex(), 1);
  EXPECT_EQ(m.Edit3->text(), "ScreenShot");
  EXPECT_FALSE(m.Edit3->isHidden());
  EXPECT_TRUE(m.CheckBox2->isChecked());
  EXPECT_EQ(m.Page->currentIndex(), 3);
  EXPECT_FALSE(m.CheckBox3->isChecked());
  EXPECT_FALSE(m.Resident->Timer->isActive());
  EXPECT_EQ(m.Edit4->text(), "2");
  EXPECT_FALSE(m.CheckBox4->isChecked());
  EXPECT_FALSE(m.CheckBox5->isChecked());
  EXPECT_FALSE(m.CheckBox6->isChecked());

  EXPECT_EQ(SaveAndRead(),
            "[Image]\nFormat=0\nQuality=100\nCursor=0\n"
            "[Save]\nCount=1\nPath=" +
                paths.ExeDir +
                "\nFile=1\nName=ScreenShot\nClear=1\n"
                "[Other]\nPage=3\nTimer=0\nInterval=2\nActive=0\nAuto=0\nStartup=0\n");
  // Startup=0, so the save writes no autostart entry.
  EXPECT_FALSE(std::filesystem::exists(AutostartPath()));
}

// A file the program wrote itself, with every value off its default, comes
// back byte for byte; the autostart entry follows "Startup".
TEST_F(SettingsWindowTest, LoadThenSaveGivesTheSameFile) {
  // Every value is off its default. Name is quoted to keep its spaces: the quotes are dropped on
  // load (Edit3 shows " 写真 ") and written back on save, so the bytes match.
  const std::string file =
      FileOf("Format=1\nQuality=75\nCursor=1\n",
             "Count=12\nPath=" + dir_.Path().string() + "\nFile=2\nName=\" 写真 \"\nClear=1\n",
             "Page=1\nTimer=1\nInterval=30\nActive=1\nAuto=0\nStartup=1\n");
  WriteText(IniPath(), file);
  main_->LoadSettings();
  TFMain& m = *main_;
  EXPECT_FALSE(m.Edit1->isHidden());  // JPEG shows the quality controls
  EXPECT_TRUE(m.Resident->N5->isChecked());
  EXPECT_TRUE(m.Resident->N6->isChecked());
  EXPECT_TRUE(m.Resident->Timer->isActive());
  // Interval is in seconds: 30 becomes 30000 ms.
  EXPECT_EQ(m.Resident->Timer->interval(), 30000);
  EXPECT_FALSE(m.Edit4->isHidden());
  EXPECT_EQ(m.Edit3->text(), " 写真 ");
  EXPECT_EQ(m.Page->currentIndex(), 1);

  EXPECT_EQ(SaveAndRead(), file);
  // Startup=1, so the save also writes the autostart entry, and its Exec line holds the quoted
  // program path.
  EXPECT_NE(ReadText(AutostartPath()).find("\nExec=\"" + m.Binding->ExeName + "\"\n"),
            std::string::npos);

  // Unticking removes the entry at the next close.
  m.CheckBox6->setChecked(false);
  m.SaveSettings();
  EXPECT_FALSE(std::filesystem::exists(AutostartPath()));
}

// savedLines must each appear as a whole line in the saved file. Keys missing from a case's file
// load as their defaults.
struct LoadCase {
  const char* name;
  std::string file;
  std::function<void(const TFMain&)> check;
  std::vector<std::string> savedLines;
};

// Lets gtest print a parameter by its case name rather than by its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class SettingsLoadCaseTest : public SettingsWindowTest,
                             public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadCaseTest, LoadsCorrectsAndSaves) {
  const LoadCase& c = GetParam();
  WriteText(IniPath(), c.file);
  main_->LoadSettings();
  c.check(*main_);
  const std::string saved = SaveAndRead();
  // The line is searched with a newline on both sides, so only a whole line matches. Every key
  // line follows a section header, and the save ends with a newline, so every key line can match.
  for (const std::string& line : c.savedLines) {
    EXPECT_NE(saved.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << saved;
  }
}

// The last argument names each instance after its case, so a failure reports, for example,
// Files/SettingsLoadCaseTest.LoadsCorrectsAndSaves/IntervalZero.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadCaseTest,
    ::testing::Values(LoadCase{"FormatOutOfList",
                               "[Image]\nFormat=7\n",
                               [](const TFMain& m) {
                                 // An index outside the list leaves the combo box with no
                                 // selection, and the save writes that -1 back.
                                 EXPECT_EQ(m.ComboBox1->currentIndex(), -1);
                                 EXPECT_TRUE(m.Edit1->isHidden());
                               },
                               {"Format=-1"}},
                      LoadCase{
                          "PageOutOfRange", "[Other]\nPage=9\n", [](const TFMain&) {}, {"Page=-1"}},
                      LoadCase{"FileMinusOne",
                               "[Save]\nFile=-1\n",
                               [](const TFMain& m) {
                                 EXPECT_EQ(m.ComboBox2->currentIndex(), -1);
                                 EXPECT_FALSE(m.Edit3->isHidden());
                                 EXPECT_FALSE(m.Label6->isHidden());
                               },
                               {"File=-1"}},
                      LoadCase{"FileFive",
                               "[Save]\nFile=5\n",
                               [](const TFMain& m) { EXPECT_EQ(m.ComboBox2->currentIndex(), -1); },
                               {"File=-1"}},
                      LoadCase{"DateOnlyNamingHidesTheName",
                               "[Save]\nFile=0\nName=\n",
                               [](const TFMain& m) {
                                 EXPECT_TRUE(m.Edit3->isHidden());
                                 EXPECT_TRUE(m.Label6->isHidden());
                               },
                               {"File=0", "Name="}},
                      LoadCase{"IntervalZero",
                               "[Other]\nInterval=0\n",
                               [](const TFMain& m) { EXPECT_EQ(m.Edit4->text(), "1"); },
                               {"Interval=1"}},
                      LoadCase{"IntervalLarge",
                               "[Other]\nTimer=1\nInterval=999\n",
                               [](const TFMain& m) {
                                 EXPECT_EQ(m.Edit4->text(), "600");
                                 EXPECT_EQ(m.Resident->Timer->interval(), 600000);
                               },
                               {"Interval=600"}},
                      LoadCase{"IntervalNegativeStays",
                               "[Other]\nInterval=-5\n",
                               [](const TFMain& m) { EXPECT_EQ(m.Edit4->text(), "-5"); },
                               {"Interval=-5"}},
                      LoadCase{"CursorTwoTicks",
                               "[Image]\nCursor=2\n",
                               [](const TFMain& m) {
                                 // Any non-zero number counts as ticked, and the save normalises
                                 // it to 1.
                                 EXPECT_TRUE(m.CheckBox1->isChecked());
                                 EXPECT_TRUE(m.Resident->N5->isChecked());
                               },
                               {"Cursor=1"}},
                      LoadCase{"CursorWordIsDefault",
                               "[Image]\nCursor=yes\n",
                               [](const TFMain& m) { EXPECT_FALSE(m.CheckBox1->isChecked()); },
                               {"Cursor=0"}},
                      LoadCase{"ClearWordIsDefault",
                               "[Save]\nClear=yes\nCount=$1F\n",
                               [](const TFMain& m) {
                                 // A $ prefix reads as hex: $1F is 31.
                                 EXPECT_TRUE(m.CheckBox2->isChecked());
                                 EXPECT_EQ(m.Resident->Job->ShotCount, 31);
                               },
                               {"Clear=1", "Count=31"}},
                      LoadCase{"ClearZeroResetsTheCounter",
                               "[Save]\nClear=0\nCount=0x10\n",
                               [](const TFMain& m) { EXPECT_EQ(m.Resident->Job->ShotCount, 16); },
                               {"Clear=0", "Count=1"}},
                      LoadCase{"CountLetters",
                               "[Save]\nCount=many\n",
                               [](const TFMain& m) { EXPECT_EQ(m.Resident->Job->ShotCount, 1); },
                               {"Count=1"}},
                      LoadCase{"MissingFolderFallsBackToOurs",
                               "[Save]\nPath=/no/such/folder\n",
                               [](const TFMain& m) {
                                 // A Path that names no existing folder is replaced by the
                                 // program's folder; that replacement is checked in the control,
                                 // not in the saved lines.
                                 EXPECT_EQ(m.Edit2->text().toStdString(), m.Binding->ExeDir);
                               },
                               {}},
                      LoadCase{"QualityKeptUnchanged",
                               "[Image]\nQuality=150\n",
                               [](const TFMain& m) { EXPECT_EQ(m.Edit1->text(), "150"); },
                               {"Quality=150"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Page=9 alone would save as Page=-1; choosing a tab replaces that with the chosen index.
TEST_F(SettingsWindowTest, ChosenTabIsWrittenOnceTheUserPicksOne) {
  WriteText(IniPath(), "[Other]\nPage=9\n");
  main_->LoadSettings();
  main_->Page->setCurrentIndex(2);
  EXPECT_NE(SaveAndRead().find("\nPage=2\n"), std::string::npos);
}

// An interval that is no number stops the load with a conversion error and
// the file is left exactly as it was.
TEST_F(SettingsWindowTest, IntervalThatIsNoNumberStopsTheLoad) {
  // Both a word and an empty value throw. Each round uses a fresh window rather than main_, and
  // the file must come through byte for byte.
  for (const char* interval : {"abc", ""}) {
    const std::string file = "; mine\n[Other]\nInterval=" + std::string(interval) + "\nPage=0\n";
    WriteText(IniPath(), file);
    auto window = std::make_unique<TFMain>(screen_);
    EXPECT_THROW(window->LoadSettings(), EConvertError) << interval;
    EXPECT_EQ(ReadText(IniPath()), file);
    EXPECT_EQ(std::filesystem::directory_iterator(dir_.Path())->path().filename(), "setting.ini");
  }
}

// A negative interval whose milliseconds wrap in 32 bits to a few (8) must
// not become a rapid-fire timer when the program starts capturing at once:
// the timer gets one second, and the field and the file keep the value.
TEST_F(SettingsWindowTest, LargeNegativeIntervalRunsTheTimerAtOneSecond) {
  // -420906795 × 1000 = -420,906,795,000; adding 98 × 4,294,967,296 gives 8, the 32-bit wrap the
  // test guards against.
  WriteText(IniPath(), "[Other]\nTimer=1\nInterval=-420906795\nAuto=1\n");
  // FormCreate loads the file, and with Auto=1 the program starts resident, so the main form is
  // not shown.
  main_->FormCreate();
  ASSERT_FALSE(main_->ShowMainFormOnStart);
  EXPECT_TRUE(main_->Resident->Timer->isActive());
  EXPECT_EQ(main_->Resident->Timer->interval(), 1000);
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("-420906795"));
  EXPECT_NE(SaveAndRead().find("\nInterval=-420906795\n"), std::string::npos);
  // Leaves resident mode before the fixture destroys the window.
  main_->Resident->SetResidentMode(false);
}

// The first SaveSettings targets a path below a plain file; the second goes back to IniPath. That
// file never existed here, because the first save went to the blocked path.
TEST_F(SettingsWindowTest, FailedWritesRaise) {
  main_->LoadSettings();
  // setting.ini cannot go where a plain file stands in for its folder.
  WriteText(dir_.File("blocker"), "x");
  SetSettingsFilePathForTesting(dir_.File("blocker") + "/setting.ini");
  EXPECT_THROW(main_->SaveSettings(), ESettingsWriteError);

  // A failed autostart write comes first and leaves setting.ini unwritten.
  SetSettingsFilePathForTesting(IniPath());
  // A folder with content stands at the entry's own path, so the autostart write fails.
  std::filesystem::create_directories(AutostartPath() + "/x");
  main_->CheckBox6->setChecked(true);
  EXPECT_THROW(main_->SaveSettings(), EAutostartWriteError);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

// One whole-screen shot through the resident program, as Print takes it,
// into `folder` with the counter's names (ScreenShot044.bmp).
void TakeShot(TFMain& window, test::FakeScreenSource& screen, const std::string& folder) {
  // The fake screen the shot copies, a 64×48 image.
  screen.root = Bitmap(64, 48, PixelFormat::Xrgb32());
  std::filesystem::create_directories(folder);
  CaptureSnapshot& snapshot = window.Resident->Job->Snapshot;
  snapshot.SaveFormat = SaveFormat::Bmp;
  snapshot.NameMode = 1;
  snapshot.SavePath = folder + "/";
  window.Resident->CaptureFullScreen();
}

// A shot that took its number stores the counter at once: a program that
// ends without its close (killed, or ended at once by the loss of its
// display) never starts again at a number whose file exists. Where the
// counter starts over at each run, and where the file could not be read at
// start, nothing is written.
TEST_F(SettingsWindowTest, AShotStoresTheCounterWhereItIsKept) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    bool unreadableAtStart;
    std::string after;
  };
  // "kept": the shot takes number 44, so the file is left with 45 and everything else unchanged.
  // "reset at each close": Clear=0, so the file stays as it was.
  std::vector<Case> cases = {
      {"kept", "; mine\n[Save]\nCount=44\nClear=1\n", false, "; mine\n[Save]\nCount=45\nClear=1\n"},
      {"reset at each close", "[Save]\nCount=44\nClear=0\n", false, "[Save]\nCount=44\nClear=0\n"},
      {"no file yet", "", false, ""},
  };
  if (::geteuid() != 0) {
    cases.push_back({"unreadable at start", "[Save]\nCount=44\n", true, "[Save]\nCount=44\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(IniPath());
    if (!c.file.empty()) WriteText(IniPath(), c.file);
    // The file is unreadable only while it loads and is made readable again before the shot, so
    // only the state at load decides that nothing is written.
    if (c.unreadableAtStart) ::chmod(IniPath().c_str(), 0);
    // A fresh window per case, so each load starts from that case's file alone.
    main_ = std::make_unique<TFMain>(screen_);
    try {
      main_->LoadSettings();
    } catch (const std::exception&) {
      // The start may refuse such a file outright.
    }
    if (c.unreadableAtStart) ::chmod(IniPath().c_str(), 0600);
    TakeShot(*main_, screen_, dir_.File("shots"));
    ASSERT_TRUE(main_->Resident->Job->LastError.empty()) << main_->Resident->Job->LastError;
    if (c.file.empty()) {
      // With no file, the shot takes number 1 and a whole new file is written with Count=2.
      EXPECT_NE(ReadText(IniPath()).find("\nCount=2\n"), std::string::npos) << ReadText(IniPath());
    } else {
      EXPECT_EQ(ReadText(IniPath()), c.after);
    }
  }
}

// A close that arrives while a shot starts (the icon swap lets it run before
// the grab) saves first. The shot still takes the number it was due, and the
// file is left with the number after it, or with 1 where the counter starts
// over at each run.
TEST_F(SettingsWindowTest, ACloseDuringAShotNeverLeavesItsNumberBehind) {
  struct Case {
    const char* clear;
    const char* count;
  };
  // Clear=1 keeps the next number, 45; Clear=0 saves 1, because the counter starts over at each
  // run.
  for (const Case& c : {Case{"1", "Count=45"}, Case{"0", "Count=1"}}) {
    SCOPED_TRACE(std::string("Clear=") + c.clear);
    const std::string shots = dir_.File(std::string("shots") + c.clear);
    WriteText(IniPath(), std::string("[Save]\nCount=44\nClear=") + c.clear + "\n");
    main_ = std::make_unique<TFMain>(screen_);
    main_->LoadSettings();
    bool closed = false;
    // A zero timeout runs at the next event processing, which is expected to happen inside
    // TakeShot; closed confirms the close really ran during the shot.
    QTimer::singleShot(0, main_.get(), [&] {
      main_->close();
      closed = true;
    });
    TakeShot(*main_, screen_, shots);
    EXPECT_TRUE(closed);
    EXPECT_NE(ReadText(IniPath()).find("\n" + std::string(c.count) + "\n"), std::string::npos)
        << ReadText(IniPath());
    // Even when the close has saved and reset the counter first, the shot is still named 044, not
    // 001.
    EXPECT_TRUE(std::filesystem::exists(shots + "/ScreenShot044.bmp"));
    EXPECT_FALSE(std::filesystem::exists(shots + "/ScreenShot001.bmp"));
  }
}

}  // namespace
}  // namespace velnor
