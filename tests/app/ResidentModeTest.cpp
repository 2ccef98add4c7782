// Resident mode of the main form under Qt's offscreen platform: the hotkey
// table, the timer's cycle, the tray menu's items and entering and leaving
// resident mode. The screen is a recorder whose grab fails, so every capture
// ends at once without a file, and the test sees which kind of shot ran.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/X11HotKeySource.h"
#include "ui/TFMain.h"

namespace velnor {
namespace {

// "full" or "active" for each capture that reached the grab.
class RecordingScreen final : public ScreenSource {
 public:
  std::vector<std::string> shots;
  bool askedForeground = false;
  std::function<void()> onGrab;

  Rect PrimaryMonitor() override { return Rect{0, 0, 64, 48}; }
  Bitmap Grab(const Rect&) override {
    shots.push_back(askedForeground ? "active" : "full");
    askedForeground = false;
    if (onGrab) onGrab();
    throw VelnorError("no screen in this test");
  }
  std::optional<CursorImage> QueryCursor() override { return std::nullopt; }
  WindowId ForegroundWindow() override {
    askedForeground = true;
    return 0;
  }
  std::optional<Rect> WindowRect(WindowId) override { return std::nullopt; }
};

class ResidentMode : public ::testing::Test {
 protected:
  ResidentMode() : form(screen, &keys) {
    form.Timer->setInterval(60000);
    form.TrayAvailable = [] { return true; };
  }

  // Resident and idle, as after a press of the start button.
  void GoResident() {
    form.SetResidentMode(true);
    screen.shots.clear();
  }

  RecordingScreen screen;
  NullHotKeySource keys;
  TFMain form;
};

TEST_F(ResidentMode, HotKeysTakeTheirShotUnlessOneIsRunning) {
  struct Case {
    HotKey key;
    bool capturing;
    std::vector<std::string> shots;
  };
  const Case cases[] = {
      {HotKey::WholeScreen, false, {"full"}},
      {HotKey::ActiveWindow, false, {"active"}},
      // A hotkey during a running shot is dropped.
      {HotKey::WholeScreen, true, {}},
      {HotKey::ActiveWindow, true, {}},
  };
  GoResident();
  EXPECT_TRUE(keys.grabbed);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << HotKeyName(c.key).toStdString() << " capturing " << c.capturing);
    screen.shots.clear();
    form.Job->Capturing = c.capturing;
    emit keys.Pressed(c.key);
    EXPECT_EQ(screen.shots, c.shots);
  }
  form.SetResidentMode(false);
  EXPECT_FALSE(keys.grabbed);
}

// The words the X11 key grabber hands over: only exactly Alt with Print is
// the active window; were another modifier word to arrive with Print, it
// takes the whole screen; any other key is none.
TEST(X11HotKeyWords, OnlyExactlyAltPrintIsTheActiveWindow) {
  constexpr std::uint32_t kAlt = 1, kControl = 2, kShift = 4, kPrint = 0x2C;
  struct Case {
    std::uint32_t modifiers;
    std::uint32_t key;
    std::optional<HotKey> expected;
  };
  const Case cases[] = {
      {0, kPrint, HotKey::WholeScreen},
      {kAlt, kPrint, HotKey::ActiveWindow},
      {kControl, kPrint, HotKey::WholeScreen},
      {kShift, kPrint, HotKey::WholeScreen},
      {kAlt | kControl, kPrint, HotKey::WholeScreen},
      {0, 0x2D, std::nullopt},
      {kAlt, 0x2D, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(X11HotKeySource::HotKeyOf(c.modifiers, c.key), c.expected)
        << "modifiers " << c.modifiers << " key " << c.key;
  }
}

TEST_F(ResidentMode, MenuCaptureIgnoresTheBusyFlagAndTakesTheWholeScreen) {
  GoResident();
  form.CheckBox3->setChecked(true);
  form.CheckBox4->setChecked(true);  // interval shots of the active window
  form.Job->Capturing = true;
  form.N2->trigger();
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});
}

TEST_F(ResidentMode, TimerTickRunsTheDisableCaptureReenableCycle) {
  struct Case {
    const char* name;
    bool resident;
    bool timerBox;
    bool activeOnly;
    bool capturing;
    std::vector<std::string> shots;
    bool timerRunsAfter;
  };
  const Case cases[] = {
      {"settings window shown", false, true, false, false, {}, false},
      {"timer box unticked", true, false, false, false, {}, false},
      {"whole screen", true, true, false, false, {"full"}, true},
      {"active window", true, true, true, false, {"active"}, true},
      {"shot already running", true, true, false, true, {}, true},
  };
  bool timerRanDuringShot = true;
  screen.onGrab = [&] { timerRanDuringShot = form.Timer->isActive(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.CheckBox3->setChecked(c.timerBox);
    form.CheckBox4->setChecked(c.activeOnly);
    form.SetResidentMode(c.resident);
    screen.shots.clear();
    form.Timer->start();
    form.Job->Capturing = c.capturing;
    timerRanDuringShot = true;
    form.TimerTimer();
    EXPECT_EQ(screen.shots, c.shots);
    EXPECT_EQ(form.Timer->isActive(), c.timerRunsAfter);
    if (!c.shots.empty()) {
      EXPECT_FALSE(timerRanDuringShot) << "the timer must be off while the shot runs";
    }
  }
}

TEST_F(ResidentMode, EnteringHidesClearsTheBusyFlagAndArmsTheTimerFromItsBox) {
  for (const bool timerBox : {false, true}) {
    SCOPED_TRACE(timerBox ? "timer box ticked" : "timer box unticked");
    form.show();
    form.CheckBox3->setChecked(timerBox);
    form.Job->Capturing = true;  // a failed or interrupted shot left it set
    form.SetResidentMode(true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Job->Capturing);
    EXPECT_EQ(form.Timer->isActive(), timerBox);
    ASSERT_NE(form.TrayIcon, nullptr);
    EXPECT_TRUE(form.TrayIcon->isVisible());
    EXPECT_EQ(form.TrayIcon->toolTip(), QStringLiteral("VelnorTOOL"));

    form.SetResidentMode(false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_FALSE(form.TrayIcon->isVisible());
  }
}

// Without a tray the window is minimised, not hidden: the program stays
// reachable. Shots and the timer work as in the tray, and restoring the
// window leaves resident mode as the tray's settings item does.
TEST_F(ResidentMode, WithoutATrayTheWindowIsMinimisedAndRestoringLeaves) {
  form.TrayAvailable = [] { return false; };
  form.CheckBox3->setChecked(true);
  form.show();
  form.SetResidentMode(true);
  EXPECT_TRUE(form.Resident());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isMinimized());
  EXPECT_TRUE(form.Timer->isActive());
  form.TimerTimer();
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});

  form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_FALSE(form.Resident());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Timer->isActive());
  EXPECT_FALSE(form.TrayIcon->isVisible());

  // Back with a tray: hidden as usual, and restoring is not watched any more.
  form.TrayAvailable = [] { return true; };
  form.SetResidentMode(true);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.Resident());
}

// Keys another program holds: every Grab reports them, as the display does.
class HeldKeysSource final : public HotKeySource {
 public:
  std::vector<HotKey> held;
  int grabs = 0;
  void Grab() override {
    ++grabs;
    for (const HotKey key : held) emit GrabRefused(key);
  }
  void Ungrab() override {}
};

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 5000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The tooltip names the taken key while the retries run; the retry that gets
// the key ends both. Leaving resident mode ends them too.
TEST(HeldKeys, TooltipNamesTheTakenKeysUntilARetryGetsThem) {
  RecordingScreen screen;
  HeldKeysSource keys;
  TFMain form(screen, &keys);
  form.TrayAvailable = [] { return true; };
  const QString plain = QStringLiteral("VelnorTOOL");

  keys.held = {HotKey::WholeScreen};
  form.SetResidentMode(true);
  const QString tip = form.TrayIcon->toolTip();
  EXPECT_TRUE(tip.contains(QStringLiteral("Print"))) << tip.toStdString();
  EXPECT_FALSE(tip.contains(QStringLiteral("Alt+Print"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("velnortool --capture"))) << tip.toStdString();
  ASSERT_NE(form.GrabRetry, nullptr);
  EXPECT_TRUE(form.GrabRetry->isActive());

  form.GrabRetry->setInterval(1);
  ASSERT_TRUE(WaitFor([&] { return keys.grabs >= 3; }));
  EXPECT_TRUE(form.GrabRetry->isActive());
  EXPECT_EQ(form.TrayIcon->toolTip(), tip);
  keys.held.clear();
  ASSERT_TRUE(WaitFor([&] { return !form.GrabRetry->isActive(); }));
  EXPECT_EQ(form.TrayIcon->toolTip(), plain);

  form.SetResidentMode(false);
  keys.held = {HotKey::WholeScreen, HotKey::ActiveWindow};
  form.SetResidentMode(true);
  EXPECT_TRUE(form.TrayIcon->toolTip().contains(QStringLiteral("Print と Alt+Print")))
      << form.TrayIcon->toolTip().toStdString();
  form.SetResidentMode(false);
  EXPECT_FALSE(form.GrabRetry->isActive());
  EXPECT_EQ(form.TrayIcon->toolTip(), plain);
  const int grabs = keys.grabs;
  QApplication::processEvents();
  EXPECT_EQ(keys.grabs, grabs);
}

TEST_F(ResidentMode, TrayGesturesAndSettingsItemLeaveResidentMode) {
  GoResident();
  form.WMTrayNotify(TFMain::TrayMouse::Other);
  EXPECT_FALSE(form.isVisible());
  form.WMTrayNotify(TFMain::TrayMouse::LeftDoubleClick);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.TrayIcon->isVisible());

  GoResident();
  form.N1->trigger();
  EXPECT_TRUE(form.isVisible());

  GoResident();
  form.WMTrayNotify(TFMain::TrayMouse::RightButtonDown);
  EXPECT_TRUE(form.PopupMenu->isVisible());
  form.PopupMenu->close();
  EXPECT_FALSE(form.isVisible());
}

// What the tray host reports: an embedding tray says "double click" on the
// second click; a StatusNotifierItem host only ever says "activated", once
// per click, and two of those in quick succession are the double click.
TEST_F(ResidentMode, TrayHostsReportingOnlySingleClicksStillOpenTheSettings) {
  GoResident();
  emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form.isVisible()) << "one click leaves the program in the tray";
  emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form.isVisible());

  // A click, then the embedding tray's own double click: one double click,
  // and the click after it starts a new pair.
  GoResident();
  emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
  emit form.TrayIcon->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(form.isVisible());
  GoResident();
  emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form.isVisible());
}

// The menu flips a checkable item's mark before it reports the click; the
// option must still change exactly once per click, and stay mirrored.
TEST_F(ResidentMode, MenuTogglesFlipTheirCheckBoxOncePerClick) {
  GoResident();
  for (const bool expected : {true, false, true}) {
    form.N5->trigger();
    EXPECT_EQ(form.CheckBox1->isChecked(), expected);
    EXPECT_EQ(form.N5->isChecked(), expected);
    EXPECT_EQ(form.CursorOptionOn(), expected);

    form.N6->trigger();
    EXPECT_EQ(form.CheckBox3->isChecked(), expected);
    EXPECT_EQ(form.N6->isChecked(), expected);
    EXPECT_EQ(form.Timer->isActive(), expected) << "the timer follows its item at once";
  }
  // Called directly, without the menu's own flip, the handlers invert too.
  form.N5Click();
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.N5->isChecked());
}

TEST_F(ResidentMode, TrayIconSwapRunsPendingEventsAndShowsTheCaptureIcon) {
  GoResident();
  bool ran = false;
  QTimer::singleShot(0, &form, [&] { ran = true; });
  form.SetTrayIcon(TrayIconKind::Capture);
  EXPECT_TRUE(ran);
  const auto pixels = [](const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const QImage capture = pixels(QIcon(QStringLiteral(":/icons/capture-32.png")));
  const QImage program = pixels(QIcon(QStringLiteral(":/icons/program-32.png")));
  ASSERT_FALSE(capture.isNull());
  ASSERT_NE(capture, program);
  EXPECT_EQ(pixels(form.TrayIcon->icon()), capture);
  form.SetTrayIcon(TrayIconKind::Program);
  EXPECT_EQ(pixels(form.TrayIcon->icon()), program);
}

}  // namespace
}  // namespace velnor

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(icons);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
