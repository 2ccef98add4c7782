// Resident mode without a toolkit: a fake front end that keeps the state
// the program would show (window, tray, timers, keys, messages) and a fake
// settings window. The screen is the tests' fake: without a root image every
// grab fails; with one and no save format a shot succeeds without a file.

#include "program/ResidentMode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/CommandName.h"
#include "common/SystemReason.h"
#include "image/Bitmap.h"
#include "settings/SettingsErrors.h"
#include "support/FakeScreenSource.h"
#include "support/FakeWindowLink.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

enum class WindowState { Shown, Hidden, Minimised, Closed };

class FakeFrontEnd final : public ResidentFrontEnd, public HotKeySource {
 public:
  // The keys another program holds: refused at each grab.
  std::set<HotKey> held;
  // The system keeps Print for its own screen capture.
  bool systemKeepsPrint = false;
  bool SystemKeepsPrintKey() const override { return systemKeepsPrint; }
  bool tray = true;
  ResidentMode* mode = nullptr;

  WindowState window = WindowState::Shown;
  bool iconShown = false;
  TrayIconKind icon = TrayIconKind::Program;
  std::string toolTip;
  std::vector<std::string> messages;  // "notice: ", "warning: " or "keys: " and the text
  std::vector<std::string> logLines;
  bool menuUp = false;
  bool cursorMark = false;
  bool intervalMark = false;
  bool trayWatch = false;
  bool timer = false;
  int period = 2000;
  bool keysGrabbed = false;
  int grabs = 0;
  bool retry = false;

  void HideWindow() override { window = WindowState::Hidden; }
  void MinimiseWindow() override { window = WindowState::Minimised; }
  void ShowWindow() override { window = WindowState::Shown; }
  void CloseWindow() override { window = WindowState::Closed; }
  bool HasTray() override { return tray; }
  void ShowTrayIcon() override {
    iconShown = true;
    icon = TrayIconKind::Program;
  }
  void HideTrayIcon() override { iconShown = false; }
  void SetTrayIcon(TrayIconKind kind) override { icon = kind; }
  void SetToolTip(const std::string& text) override { toolTip = text; }
  void ShowTrayMessage(const std::string& text, TrayMessageKind kind) override {
    // The taken keys' message waits for the icon's place, and is dropped
    // when it is no longer due by then; this front end shows it at once.
    if (kind == TrayMessageKind::TakenKeys && !mode->TakenKeysMessageDue()) return;
    const char* prefix = kind == TrayMessageKind::Notice    ? "notice: "
                         : kind == TrayMessageKind::Warning ? "warning: "
                                                            : "keys: ";
    messages.push_back(prefix + text);
  }
  void PopUpMenu() override { menuUp = true; }
  void SetMenuMark(MenuMark mark, bool on) override {
    (mark == MenuMark::Cursor ? cursorMark : intervalMark) = on;
  }
  void StartTrayWatch() override { trayWatch = true; }
  void StopTrayWatch() override { trayWatch = false; }
  void StartIntervalTimer() override { timer = true; }
  void StopIntervalTimer() override { timer = false; }
  void SetIntervalPeriod(int milliseconds) override { period = milliseconds; }
  // The display's keys: every grab reports the keys another program holds.
  void Grab() override {
    ++grabs;
    keysGrabbed = true;
    for (HotKey key : held) Refused(key);
  }
  void Ungrab() override { keysGrabbed = false; }
  void StartKeyRetry() override { retry = true; }
  void StopKeyRetry() override { retry = false; }
  void PrintLogLine(const std::string& text) override { logLines.push_back(text); }
};

using FakeWindow = test::FakeWindowLink;

class ResidentCore : public ::testing::Test {
 protected:
  ResidentCore() : mode(screen, front, &window, &front, UserLanguage::English) {
    front.mode = &mode;
    window.mode = &mode;
  }

  // Shots succeed from now on, without writing a file.
  void ShotsSucceed() {
    screen.root = Bitmap(64, 48, PixelFormat::Xrgb32());
    mode.Job().Snapshot.SaveFormat = SaveFormat::None;
  }

  test::FakeScreenSource screen;  // no root: every grab fails
  FakeFrontEnd front;
  FakeWindow window;
  ResidentMode mode;
};

TEST_F(ResidentCore, EnteringAndLeavingWithAndWithoutTray) {
  struct Case {
    bool tray;
    bool interval;
    WindowState residentWindow;
  };
  const Case cases[] = {
      {true, false, WindowState::Hidden},
      {true, true, WindowState::Hidden},
      // Without a tray the window stays reachable: minimised, and a tray
      // host that appears later is watched for.
      {false, false, WindowState::Minimised},
      {false, true, WindowState::Minimised},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tray " << c.tray << " interval " << c.interval);
    front.tray = c.tray;
    window.interval = c.interval;
    mode.Job().Capturing = true;  // a shot that was cut short left it set
    mode.SetResident(true);
    EXPECT_TRUE(mode.IsResident());
    EXPECT_EQ(front.window, c.residentWindow);
    EXPECT_TRUE(front.iconShown);  // also without a tray: a host may come
    EXPECT_EQ(front.trayWatch, !c.tray);
    EXPECT_EQ(mode.WaitsMinimised(), !c.tray);
    EXPECT_EQ(front.timer, c.interval);
    EXPECT_TRUE(front.keysGrabbed);
    EXPECT_FALSE(mode.Job().Capturing);
    EXPECT_EQ(front.toolTip, "VelnorTOOL");

    mode.SetResident(false);
    EXPECT_FALSE(mode.IsResident());
    EXPECT_EQ(front.window, WindowState::Shown);
    EXPECT_FALSE(front.iconShown);
    EXPECT_FALSE(front.trayWatch);
    EXPECT_FALSE(front.timer);
    EXPECT_FALSE(front.keysGrabbed);
  }
  EXPECT_TRUE(screen.shots.empty());
}

TEST_F(ResidentCore, MinimisedWindowWaitsForATrayOrItsRestore) {
  front.tray = false;
  mode.SetResident(true);
  mode.TrayWatchTick();  // still no tray
  EXPECT_EQ(front.window, WindowState::Minimised);
  EXPECT_TRUE(front.trayWatch);

  // A tray host appeared: into the tray, and a restore means nothing now.
  front.tray = true;
  mode.TrayWatchTick();
  EXPECT_EQ(front.window, WindowState::Hidden);
  EXPECT_FALSE(front.trayWatch);
  mode.WindowRestored();
  EXPECT_TRUE(mode.IsResident());
  mode.SetResident(false);

  // Restoring the minimised window is the way back to the settings.
  front.tray = false;
  mode.SetResident(true);
  mode.WindowRestored();
  EXPECT_FALSE(mode.IsResident());
  EXPECT_EQ(front.window, WindowState::Shown);
}

TEST_F(ResidentCore, BusyFlagDropsEveryShotButTheMenusCapture) {
  using Result = ResidentMode::CommandShot;
  struct Case {
    const char* name;
    std::function<void(ResidentMode&)> act;
    std::vector<std::string> idleShots;
    bool command;  // a busy shot asks the command to wait
  };
  Result result = Result::Taken;
  const Case cases[] = {
      {"Print", [](ResidentMode& m) { m.KeyPressed(HotKey::WholeScreen); }, {"full"}, false},
      {"Alt+Print", [](ResidentMode& m) { m.KeyPressed(HotKey::ActiveWindow); }, {"active"}, false},
      {"timer", [](ResidentMode& m) { m.TimerTick(); }, {"full"}, false},
      {"capture command",
       [&](ResidentMode& m) { result = m.CaptureForCommand(false); },
       {"full"},
       true},
      {"capture-window command",
       [&](ResidentMode& m) { result = m.CaptureForCommand(true); },
       {"active"},
       true},
  };
  window.interval = true;
  mode.SetResident(true);
  for (const Case& c : cases) {
    for (bool busy : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << " busy " << busy);
      screen.shots.clear();
      result = Result::Taken;
      mode.Job().Capturing = busy;
      c.act(mode);
      EXPECT_EQ(screen.shots, busy ? std::vector<std::string>{} : c.idleShots);
      EXPECT_EQ(result, busy && c.command ? Result::Busy : Result::Taken);
    }
  }
  // The menu's capture is the user's explicit wish.
  screen.shots.clear();
  window.activeWindow = true;
  mode.Job().Capturing = true;
  mode.MenuCapture();
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});

  // While the settings window is up, a command is refused and takes nothing.
  mode.SetResident(false);
  screen.shots.clear();
  EXPECT_EQ(mode.CaptureForCommand(false), Result::Refused);
  EXPECT_TRUE(screen.shots.empty());
}

TEST_F(ResidentCore, TimerTickShootsOnlyWhenOnAndResident) {
  struct Case {
    bool resident;
    bool interval;
    bool activeWindow;
    std::vector<std::string> shots;
    bool timerAfter;  // running again for the next interval
  };
  const Case cases[] = {
      {true, true, false, {"full"}, true}, {true, true, true, {"active"}, true},
      {true, false, false, {}, false},     {false, true, false, {}, false},
      {false, false, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "resident " << c.resident << " interval " << c.interval
                                    << " active " << c.activeWindow);
    window.interval = c.interval;
    window.activeWindow = c.activeWindow;
    mode.SetResident(c.resident);
    front.timer = true;
    screen.shots.clear();
    mode.TimerTick();
    EXPECT_EQ(screen.shots, c.shots);
    EXPECT_EQ(front.timer, c.timerAfter);
  }
}

TEST_F(ResidentCore, WindowOptionsReachTheMenuAndTheTimer) {
  mode.IntervalPeriodChanged(7000);
  EXPECT_EQ(front.period, 7000);
  // The menu's items flip the window's option whatever their own mark
  // says; the window's rules then bring the mark and the timer along.
  front.cursorMark = true;
  mode.MenuCursor();
  EXPECT_TRUE(window.cursor);
  EXPECT_TRUE(front.cursorMark);
  mode.MenuCursor();
  EXPECT_FALSE(window.cursor);
  EXPECT_FALSE(front.cursorMark);
  mode.MenuIntervalShots();
  EXPECT_TRUE(window.interval);
  EXPECT_TRUE(front.intervalMark);
  EXPECT_TRUE(front.timer);
  mode.MenuIntervalShots();
  EXPECT_FALSE(front.intervalMark);
  EXPECT_FALSE(front.timer);

  // The shot reads the cursor option at its moment.
  window.cursor = true;
  EXPECT_TRUE(mode.CursorOptionOn());

  CaptureSnapshot snapshot;
  snapshot.NameText = "shot";
  mode.SetShotCount(4000000000u);
  mode.StartShots(snapshot);
  EXPECT_TRUE(mode.IsResident());
  EXPECT_EQ(mode.Job().Snapshot.NameText, "shot");
  EXPECT_EQ(mode.ShotCount(), 4000000000u);
}

TEST_F(ResidentCore, TrayGesturesAndMenuItems) {
  mode.SetResident(true);
  mode.TrayRightButton();
  EXPECT_TRUE(front.menuUp);
  EXPECT_TRUE(mode.IsResident());
  mode.TrayDoubleClicked();
  EXPECT_FALSE(mode.IsResident());
  mode.SetResident(true);
  mode.MenuSettings();
  EXPECT_FALSE(mode.IsResident());
  EXPECT_EQ(front.window, WindowState::Shown);

  mode.SetResident(true);
  mode.MenuExit();
  EXPECT_FALSE(front.iconShown);
  EXPECT_EQ(front.window, WindowState::Closed);
}

TEST_F(ResidentCore, TakenKeysAreToldOncePerEntryAndRetried) {
  struct Case {
    UserLanguage language;
    std::set<HotKey> held;
    const char* keys;  // as the tooltip names them
  };
  const Case cases[] = {
      {UserLanguage::English, {HotKey::WholeScreen}, "Print key"},
      {UserLanguage::English, {HotKey::ActiveWindow}, "Alt+Print key"},
      {UserLanguage::English, {HotKey::WholeScreen, HotKey::ActiveWindow}, "Print and Alt+Print"},
      {UserLanguage::Japanese, {HotKey::WholeScreen, HotKey::ActiveWindow}, "Print と Alt+Print"},
  };
  for (const Case& c : cases) {
    FakeFrontEnd keysFront;
    FakeWindow keysWindow;
    ResidentMode resident(screen, keysFront, &keysWindow, &keysFront, c.language);
    keysFront.mode = &resident;
    keysWindow.mode = &resident;
    keysFront.held = c.held;
    SCOPED_TRACE(c.keys);

    resident.SetResident(true);
    EXPECT_NE(keysFront.toolTip.find(c.keys), std::string::npos) << keysFront.toolTip;
    // The command to bind is this system's.
    EXPECT_NE(keysFront.toolTip.find(VELNOR_COMMAND_NAME " --capture"), std::string::npos);
    ASSERT_EQ(keysFront.messages.size(), 1u);
    EXPECT_EQ(keysFront.messages[0].rfind("keys: ", 0), 0u);
    // The log has the message too, on one line.
    ASSERT_EQ(keysFront.logLines.size(), 1u);
    EXPECT_EQ(keysFront.logLines[0].find('\n'), std::string::npos);
    EXPECT_NE(keysFront.logLines[0].find(VELNOR_COMMAND_NAME " --capture"), std::string::npos);
    EXPECT_TRUE(keysFront.retry);

    // Retries while the keys stay taken say nothing more.
    const std::string tip = keysFront.toolTip;
    resident.KeyRetryTick();
    resident.KeyRetryTick();
    EXPECT_EQ(keysFront.grabs, 3);
    EXPECT_EQ(keysFront.messages.size(), 1u);
    EXPECT_EQ(keysFront.toolTip, tip);

    // Free again: the retries end and the tooltip is plain.
    keysFront.held.clear();
    resident.KeyRetryTick();
    EXPECT_FALSE(keysFront.retry);
    EXPECT_EQ(keysFront.toolTip, "VelnorTOOL");
    EXPECT_FALSE(resident.TakenKeysMessageDue());

    // Each entry tells again; leaving ends the retries.
    keysFront.held = c.held;
    resident.SetResident(false);
    resident.SetResident(true);
    EXPECT_EQ(keysFront.messages.size(), 2u);
    resident.SetResident(false);
    EXPECT_FALSE(keysFront.retry);
    EXPECT_FALSE(resident.TakenKeysMessageDue());
    EXPECT_EQ(keysFront.toolTip, "VelnorTOOL");
  }
}

// Windows 11 can keep Print Screen for its own screen capture by the
// user's keyboard setting: the tray and the log then say where to turn that
// off rather than blaming another program; a taken Alt+Print is still
// another program's.
TEST_F(ResidentCore, APrintKeyTheSystemKeepsNamesTheSetting) {
  struct Case {
    std::set<HotKey> held;
    bool systemKeepsPrint;
    bool namesSetting;
    std::size_t logLines;
  };
  const Case cases[] = {
      {{HotKey::WholeScreen}, true, true, 1},
      {{HotKey::WholeScreen, HotKey::ActiveWindow}, true, true, 2},
      // The setting concerns Print alone, and a key held by nobody is fine.
      {{HotKey::ActiveWindow}, true, false, 1},
      {{HotKey::WholeScreen}, false, false, 1},
  };
  for (const UserLanguage language : {UserLanguage::English, UserLanguage::Japanese}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "held " << c.held.size() << " system " << c.systemKeepsPrint << " language "
                   << static_cast<int>(language));
      FakeFrontEnd keysFront;
      FakeWindow keysWindow;
      ResidentMode resident(screen, keysFront, &keysWindow, &keysFront, language);
      keysFront.mode = &resident;
      keysWindow.mode = &resident;
      keysFront.held = c.held;
      keysFront.systemKeepsPrint = c.systemKeepsPrint;
      resident.SetResident(true);

      const std::string place = language == UserLanguage::English
                                    ? "Settings > Accessibility > Keyboard"
                                    : "設定 > アクセシビリティ > キーボード";
      ASSERT_EQ(keysFront.messages.size(), 1u);
      ASSERT_EQ(keysFront.logLines.size(), c.logLines);
      EXPECT_EQ(keysFront.messages[0].find(place) != std::string::npos, c.namesSetting)
          << keysFront.messages[0];
      EXPECT_EQ(keysFront.toolTip.find(place) != std::string::npos, c.namesSetting)
          << keysFront.toolTip;
      EXPECT_EQ(keysFront.logLines[0].find(place) != std::string::npos, c.namesSetting);
      if (c.logLines == 2) {
        EXPECT_NE(keysFront.logLines[1].find("Alt+Print"), std::string::npos);
        EXPECT_NE(keysFront.logLines[1].find(VELNOR_COMMAND_NAME " --capture"), std::string::npos);
      }
    }
  }
}

// The settings window's notice (the session's fallback folder) is said at
// the next entry, in the tray and on one line of the log, and only then.
TEST_F(ResidentCore, ANoticeAtEntryIsSaidOnceInTheTrayAndTheLog) {
  mode.NoticeAtEntry("/media/usb is not there\nso /opt/app/ it is");
  EXPECT_TRUE(front.messages.empty());
  mode.SetResident(true);
  EXPECT_EQ(front.messages,
            std::vector<std::string>{"notice: /media/usb is not there\nso /opt/app/ it is"});
  EXPECT_EQ(front.logLines, std::vector<std::string>{"/media/usb is not there so /opt/app/ it is"});
  mode.SetResident(false);
  mode.SetResident(true);
  EXPECT_EQ(front.messages.size(), 1u);
  EXPECT_EQ(front.logLines.size(), 1u);
}

TEST_F(ResidentCore, AKeyTakenAfterTheGrabIsTakenUpWithoutASecondMessage) {
  front.held = {HotKey::WholeScreen};
  mode.SetResident(true);
  mode.KeyRefused(HotKey::ActiveWindow);
  EXPECT_NE(front.toolTip.find("Print and Alt+Print"), std::string::npos) << front.toolTip;
  EXPECT_EQ(front.messages.size(), 1u);

  // Taken only later: the tooltip and a message, as if the grab had found it.
  mode.SetResident(false);
  front.held.clear();
  mode.SetResident(true);
  EXPECT_FALSE(front.retry);
  mode.KeyRefused(HotKey::ActiveWindow);
  EXPECT_NE(front.toolTip.find("Alt+Print key"), std::string::npos) << front.toolTip;
  EXPECT_EQ(front.messages.size(), 2u);
  EXPECT_TRUE(front.retry);

  // Outside resident mode a refusal means nothing.
  mode.SetResident(false);
  mode.KeyRefused(HotKey::WholeScreen);
  EXPECT_FALSE(front.retry);
  EXPECT_EQ(front.toolTip, "VelnorTOOL");
}

TEST_F(ResidentCore, AFailedShotIsToldOncePerRunAndStaysInTheTooltipUntilASuccess) {
  window.interval = true;
  mode.SetResident(true);
  const std::string failed = "VelnorTOOL\nthe shot failed: no screen in this test";

  mode.TimerTick();
  mode.KeyPressed(HotKey::WholeScreen);
  mode.MenuCapture();
  EXPECT_EQ(front.logLines, std::vector<std::string>{"the shot failed: no screen in this test"});
  EXPECT_EQ(front.messages,
            std::vector<std::string>{"warning: the shot failed: no screen in this test"});
  EXPECT_EQ(front.toolTip, failed);
  EXPECT_EQ(window.stores, 0);

  // A success ends the run: the tooltip is plain, the next failure is told.
  ShotsSucceed();
  mode.KeyPressed(HotKey::ActiveWindow);
  EXPECT_EQ(front.toolTip, "VelnorTOOL");
  screen.root = Bitmap();
  mode.TimerTick();
  EXPECT_EQ(front.logLines.size(), 2u);
  EXPECT_EQ(front.toolTip, failed);

  // A new entry starts a new run, and the failure stays under the keys'
  // tooltip too.
  mode.SetResident(false);
  front.held = {HotKey::WholeScreen};
  mode.SetResident(true);
  mode.TimerTick();
  // The taken key's line, then the failure's.
  EXPECT_EQ(front.logLines.size(), 4u);
  EXPECT_EQ(front.toolTip.find("VelnorTOOL\nAnother program holds the Print key."), 0u);
  EXPECT_NE(front.toolTip.find("\nthe shot failed: no screen in this test"), std::string::npos);
}

TEST_F(ResidentCore, EachSuccessfulShotStoresTheCount) {
  ShotsSucceed();
  mode.SetResident(true);
  mode.SetShotCount(5);
  mode.KeyPressed(HotKey::WholeScreen);
  EXPECT_EQ(window.stores, 1);
  EXPECT_EQ(mode.ShotCount(), 6u);
  EXPECT_TRUE(front.logLines.empty());
}

// A counter name whose count is kept stores the next number before the file
// gets its name. A store that fails loses no shot: it is told once per run,
// on stderr and in the tray, with the file and the reason, and the shots go
// on without replacing a file.
TEST_F(ResidentCore, KeptCountIsStoredBeforeTheNameAndAFailedStoreIsToldOnce) {
  test::TempDir dir;
  ShotsSucceed();
  CaptureSnapshot& snapshot = mode.Job().Snapshot;
  snapshot.SaveFormat = SaveFormat::Bmp;
  snapshot.NameMode = 1;
  snapshot.NameText = "R";
  snapshot.SavePath = dir.File("");
  snapshot.KeepCount = true;
  mode.SetResident(true);
  mode.SetShotCount(1);
  std::vector<std::string> atStore;  // the count stored, and whether its shot's file had its name
  window.onStore = [&] {
    atStore.push_back(std::to_string(mode.ShotCount()) +
                      (std::filesystem::exists(dir.File("R001.bmp")) ? " named" : " unnamed"));
  };
  mode.KeyPressed(HotKey::WholeScreen);
  EXPECT_EQ(atStore, std::vector<std::string>{"2 unnamed"});
  EXPECT_TRUE(std::filesystem::exists(dir.File("R001.bmp")));

  window.onStore = nullptr;
  window.storeFails = true;
  const std::string told =
      "The shot number could not be saved in setting.ini: " +
      SystemReason(EACCES, UserLanguage::English) +
      ". Shots go on, and numbered shots never replace a file: numbers already used are skipped.";
  mode.KeyPressed(HotKey::WholeScreen);
  mode.MenuCapture();
  mode.SetResident(false);
  mode.SetResident(true);
  mode.KeyPressed(HotKey::ActiveWindow);
  EXPECT_EQ(window.stores, 4);
  EXPECT_EQ(front.logLines, std::vector<std::string>{told});
  EXPECT_EQ(front.messages, std::vector<std::string>{"warning: " + told});
  EXPECT_EQ(front.toolTip, "VelnorTOOL");
  EXPECT_EQ(mode.ShotCount(), 5u);

  // The next run starts from the count left behind, and skips the files.
  window.storeFails = false;
  mode.SetShotCount(2);
  mode.KeyPressed(HotKey::WholeScreen);
  EXPECT_EQ(mode.Job().LastPath, dir.File("R005.bmp"));
  EXPECT_EQ(mode.ShotCount(), 6u);
}

TEST_F(ResidentCore, CloseStopsShotsBeforeItSaves) {
  ShotsSucceed();
  window.interval = true;
  mode.SetResident(true);
  mode.SaveOnClose();
  EXPECT_EQ(window.busyAtSave, std::vector<bool>{true});
  // Nothing starts a shot any more.
  mode.KeyPressed(HotKey::WholeScreen);
  mode.TimerTick();
  EXPECT_EQ(mode.CaptureForCommand(false), ResidentMode::CommandShot::Busy);
  EXPECT_TRUE(screen.shots.empty());
}

// A settings file the user may not write is left as it is: the close says
// so once and ends normally. Any other failure of the save goes on to the
// caller, which ends the program through the error's message.
TEST_F(ResidentCore, CloseLeavesAReadOnlySettingsFileAndSaysSoOnce) {
  mode.SetResident(true);
  window.readOnly = true;
  EXPECT_NO_THROW(mode.SaveOnClose());
  EXPECT_NO_THROW(mode.SaveOnClose());
  EXPECT_EQ(front.logLines, std::vector<std::string>{"The settings file setting.ini is read-only, "
                                                     "so the settings were not saved."});
  window.readOnly = false;
  window.saveFails = true;
  EXPECT_THROW(mode.SaveOnClose(), ESettingsWriteError);

  // A Shift-JIS file that a save made UTF-8 is told once as well.
  front.logLines.clear();
  mode.SettingsFileBecameUtf8("setting.ini");
  mode.SettingsFileBecameUtf8("setting.ini");
  ASSERT_EQ(front.logLines.size(), 1u);
  EXPECT_EQ(front.logLines[0].find("The settings file setting.ini was saved in UTF-8"), 0u);
}

TEST_F(ResidentCore, StoppedShotsLeaveNoTimerAndNoShot) {
  window.interval = true;
  mode.SetResident(true);
  mode.StopShots();
  EXPECT_FALSE(front.timer);
  mode.KeyPressed(HotKey::ActiveWindow);
  EXPECT_TRUE(screen.shots.empty());
  mode.HideTrayIcon();
  EXPECT_FALSE(front.iconShown);
}

TEST_F(ResidentCore, StartupNoticesAreSaidOnceInOneMessage) {
  struct Case {
    const char* startup;
    const char* keyBinding;
    std::vector<std::string> messages;
    std::vector<std::string> logLines;
  };
  const Case cases[] = {
      {"", "", {}, {}},
      {"only X11", "", {"notice: only X11"}, {}},
      {"", "bind a key", {"notice: bind a key"}, {"bind a key"}},
      {"only X11", "bind a key", {"notice: only X11\n\nbind a key"}, {"bind a key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startup << "|" << c.keyBinding);
    front.messages.clear();
    front.logLines.clear();
    mode.SetStartupNotice(c.startup);
    mode.SetKeyBindingNotice(c.keyBinding);
    mode.SetResident(true);
    EXPECT_EQ(front.messages, c.messages);
    EXPECT_EQ(front.logLines, c.logLines);
    mode.SetResident(false);
    mode.SetResident(true);
    EXPECT_EQ(front.messages, c.messages);
    mode.SetResident(false);
  }
}

// A notice that comes once the program runs (the command pipe held by
// another program) goes to the log at once; in the tray at once while
// resident, else with the next entry's notices, once.
TEST_F(ResidentCore, ALaterNoticeIsToldNowOrAtTheNextEntry) {
  mode.SetStartupNotice("only X11");
  mode.TellNotice("pipe taken");
  EXPECT_EQ(front.logLines, std::vector<std::string>{"pipe taken"});
  EXPECT_TRUE(front.messages.empty());
  mode.SetResident(true);
  EXPECT_EQ(front.messages, std::vector<std::string>{"notice: only X11\n\npipe taken"});
  mode.TellNotice("pipe taken again");
  EXPECT_EQ(front.messages.back(), "notice: pipe taken again");
  mode.SetResident(false);
  mode.SetResident(true);
  EXPECT_EQ(front.messages.size(), 2u);
}

}  // namespace
}  // namespace velnor
