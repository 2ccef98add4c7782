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
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SystemReason.h"
#include "common/UserLanguage.h"
#include "image/Bitmap.h"
#include "platform/X11HotKeySource.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "ui/ResidentController.h"
#include "ui/TFMain.h"
#include "ui/ToolkitWarnings.h"

namespace velnor {
namespace {

class ResidentMode : public ::testing::Test {
 protected:
  ResidentMode() : form(screen, &keys) {
    form.Resident->Timer->setInterval(60000);
    form.Resident->TrayAvailable = [] { return true; };
  }

  // Resident and idle, as after a press of the start button.
  void GoResident() {
    form.Resident->SetResidentMode(true);
    screen.shots.clear();
  }

  test::FakeScreenSource screen;  // every grab fails: no file is written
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
    SCOPED_TRACE(testing::Message() << HotKeyText(c.key) << " capturing " << c.capturing);
    screen.shots.clear();
    form.Resident->Job->Capturing = c.capturing;
    keys.Pressed(c.key);
    EXPECT_EQ(screen.shots, c.shots);
  }
  form.Resident->SetResidentMode(false);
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
  form.Resident->Job->Capturing = true;
  form.Resident->N2->trigger();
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
  screen.onGrab = [&] { timerRanDuringShot = form.Resident->Timer->isActive(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.CheckBox3->setChecked(c.timerBox);
    form.CheckBox4->setChecked(c.activeOnly);
    form.Resident->SetResidentMode(c.resident);
    screen.shots.clear();
    form.Resident->Timer->start();
    form.Resident->Job->Capturing = c.capturing;
    timerRanDuringShot = true;
    form.Resident->TimerTimer();
    EXPECT_EQ(screen.shots, c.shots);
    EXPECT_EQ(form.Resident->Timer->isActive(), c.timerRunsAfter);
    if (!c.shots.empty()) {
      EXPECT_FALSE(timerRanDuringShot) << "the timer must be off while the shot runs";
    }
  }
}

// The interval is a lower bound: each shot comes at least one interval after
// the one before (a coarse timer may fire a few percent early).
TEST_F(ResidentMode, IntervalShotsNeverComeBeforeTheirInterval) {
  EXPECT_EQ(form.Resident->Timer->timerType(), Qt::PreciseTimer);
  form.Edit4->setText(QStringLiteral("1"));
  form.CheckBox3->setChecked(true);
  QElapsedTimer clock;
  std::vector<qint64> shotsAt;
  screen.onGrab = [&] { shotsAt.push_back(clock.elapsed()); };
  clock.start();
  form.Resident->SetResidentMode(true);
  while (shotsAt.size() < 4 && clock.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  form.Resident->SetResidentMode(false);
  ASSERT_GE(shotsAt.size(), 4U);
  qint64 previous = 0;
  for (const qint64 at : shotsAt) {
    EXPECT_GE(at - previous, 1000) << "shot at " << at << " ms";
    previous = at;
  }
}

TEST_F(ResidentMode, EnteringHidesClearsTheBusyFlagAndArmsTheTimerFromItsBox) {
  for (const bool timerBox : {false, true}) {
    SCOPED_TRACE(timerBox ? "timer box ticked" : "timer box unticked");
    form.show();
    form.CheckBox3->setChecked(timerBox);
    form.Resident->Job->Capturing = true;  // a failed or interrupted shot left it set
    form.Resident->SetResidentMode(true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Resident->Job->Capturing);
    EXPECT_EQ(form.Resident->Timer->isActive(), timerBox);
    ASSERT_NE(form.Resident->TrayIcon, nullptr);
    EXPECT_TRUE(form.Resident->TrayIcon->isVisible());
    EXPECT_EQ(form.Resident->TrayIcon->toolTip(), QStringLiteral("VelnorTOOL"));

    form.Resident->SetResidentMode(false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Resident->Timer->isActive());
    EXPECT_FALSE(form.Resident->TrayIcon->isVisible());
  }
}

// Without a tray the window is minimised, not hidden: the program stays
// reachable. Shots and the timer work as in the tray, and restoring the
// window leaves resident mode as the tray's settings item does.
TEST_F(ResidentMode, WithoutATrayTheWindowIsMinimisedAndRestoringLeaves) {
  ResidentController& resident = *form.Resident;
  resident.TrayAvailable = [] { return false; };
  form.CheckBox3->setChecked(true);
  form.show();
  resident.SetResidentMode(true);
  EXPECT_TRUE(resident.IsResident());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isMinimized());
  EXPECT_TRUE(resident.Timer->isActive());
  resident.TimerTimer();
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});

  form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_FALSE(resident.IsResident());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(resident.Timer->isActive());
  EXPECT_FALSE(resident.TrayIcon->isVisible());

  // Back with a tray: hidden as usual.
  resident.TrayAvailable = [] { return true; };
  resident.SetResidentMode(true);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(resident.IsResident());
}

// A tray host that starts after the program (a panel still starting at
// login): the window waiting minimised goes into the tray, and comes back
// from there as a normal window. One that never comes leaves it minimised.
TEST_F(ResidentMode, ATrayHostThatComesLaterTakesTheMinimisedWindowIntoTheTray) {
  ResidentController& resident = *form.Resident;
  bool tray = false;
  resident.TrayAvailable = [&tray] { return tray; };
  form.show();
  resident.SetResidentMode(true);
  ASSERT_TRUE(form.isMinimized());
  tray = true;
  QElapsedTimer clock;
  clock.start();
  while (form.isVisible() && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(form.isVisible()) << "the window stayed minimised with a tray host there";
  EXPECT_TRUE(resident.IsResident());
  EXPECT_TRUE(resident.TrayIcon->isVisible());

  resident.N1Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(resident.IsResident());
}

// The notices of the program's start are said at the first entry into
// resident mode only: the key binding notice on stderr too.
TEST_F(ResidentMode, StartupNoticesAreSaidOnceAtTheFirstEntry) {
  ResidentController& resident = *form.Resident;
  resident.StartupNotice = QStringLiteral("through XWayland");
  resident.KeyBindingNotice = QStringLiteral("bind a key");
  testing::internal::CaptureStderr();
  resident.SetResidentMode(true);
  resident.SetResidentMode(false);
  resident.SetResidentMode(true);
  // The toolkit may add lines of its own.
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string line = "velnortool: bind a key\n";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << said;
  EXPECT_TRUE(resident.StartupNotice.isEmpty());
  EXPECT_TRUE(resident.KeyBindingNotice.isEmpty());
}

// Keys another program holds: every Grab reports them, as the display does.
class HeldKeysSource final : public HotKeySource {
 public:
  std::vector<HotKey> held;
  int grabs = 0;
  void Grab() override {
    ++grabs;
    for (const HotKey key : held) Refused(key);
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
  test::FakeScreenSource screen;
  HeldKeysSource keys;
  TFMain form(screen, &keys);
  ResidentController& resident = *form.Resident;
  resident.TrayAvailable = [] { return true; };
  const QString plain = QStringLiteral("VelnorTOOL");

  keys.held = {HotKey::WholeScreen};
  resident.SetResidentMode(true);
  const QString tip = resident.TrayIcon->toolTip();
  EXPECT_TRUE(tip.contains(QStringLiteral("Print"))) << tip.toStdString();
  EXPECT_FALSE(tip.contains(QStringLiteral("Alt+Print"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("velnortool --capture"))) << tip.toStdString();
  ASSERT_NE(resident.GrabRetry, nullptr);
  EXPECT_TRUE(resident.GrabRetry->isActive());

  resident.GrabRetry->setInterval(1);
  ASSERT_TRUE(WaitFor([&] { return keys.grabs >= 3; }));
  EXPECT_TRUE(resident.GrabRetry->isActive());
  EXPECT_EQ(resident.TrayIcon->toolTip(), tip);
  keys.held.clear();
  ASSERT_TRUE(WaitFor([&] { return !resident.GrabRetry->isActive(); }));
  EXPECT_EQ(resident.TrayIcon->toolTip(), plain);

  resident.SetResidentMode(false);
  keys.held = {HotKey::WholeScreen, HotKey::ActiveWindow};
  resident.SetResidentMode(true);
  EXPECT_TRUE(resident.TrayIcon->toolTip().contains(QStringLiteral("Print と Alt+Print")))
      << resident.TrayIcon->toolTip().toStdString();
  resident.SetResidentMode(false);
  EXPECT_FALSE(resident.GrabRetry->isActive());
  EXPECT_EQ(resident.TrayIcon->toolTip(), plain);
  const int grabs = keys.grabs;
  QApplication::processEvents();
  EXPECT_EQ(keys.grabs, grabs);
}

// A failed shot is not silent: one line on stderr (and the same in a tray
// message) for a run of failures, in the words `velnortool --capture`
// prints, and the tooltip keeps the latest failure until a shot succeeds.
TEST_F(ResidentMode, FailedShotsAreToldOncePerRunAndStayInTheTooltip) {
  ResidentController& resident = *form.Resident;
  screen.root = Bitmap(64, 48, PixelFormat::Xrgb32());
  test::TempDir folder;
  const std::string gone = folder.File("gone");
  CaptureSnapshot& snapshot = resident.Job->Snapshot;
  snapshot.SaveFormat = SaveFormat::Bmp;
  snapshot.NameMode = 1;
  snapshot.SavePath = gone + "/";
  // In the tray's language, which speaks Japanese without the English
  // translation installed.
  const std::string why = "ファイル " + gone + "/ScreenShot001.bmp を作成できません: " +
                          SystemReason(ENOENT, UserLanguage::Japanese);
  const QString plain = QStringLiteral("VelnorTOOL");
  const QString failed = plain + QStringLiteral("\n") + QString::fromStdString(why);
  form.CheckBox3->setChecked(true);
  GoResident();

  // The timer's ticks, Print and the menu fail alike: one message.
  testing::internal::CaptureStderr();
  resident.TimerTimer();
  resident.TimerTimer();
  keys.Pressed(HotKey::WholeScreen);
  resident.N2->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velnortool: " + why + "\n");
  EXPECT_EQ(resident.TrayIcon->toolTip(), failed);

  // A shot that succeeds ends the run; the next failure is told again.
  snapshot.SavePath = folder.Path().string() + "/";
  testing::internal::CaptureStderr();
  resident.CaptureActiveWindow();
  EXPECT_EQ(resident.TrayIcon->toolTip(), plain);
  snapshot.SavePath = gone + "/";
  resident.TimerTimer();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velnortool: ファイル " + gone + "/ScreenShot002.bmp を作成できません: " +
                SystemReason(ENOENT, UserLanguage::Japanese) + "\n");
  EXPECT_TRUE(resident.TrayIcon->toolTip().startsWith(plain + QStringLiteral("\nファイル ")));
  resident.SetResidentMode(false);
}

TEST_F(ResidentMode, TrayGesturesAndSettingsItemLeaveResidentMode) {
  GoResident();
  form.Resident->WMTrayNotify(ResidentController::TrayMouse::Other);
  EXPECT_FALSE(form.isVisible());
  form.Resident->WMTrayNotify(ResidentController::TrayMouse::LeftDoubleClick);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Resident->TrayIcon->isVisible());

  GoResident();
  form.Resident->N1->trigger();
  EXPECT_TRUE(form.isVisible());

  GoResident();
  form.Resident->WMTrayNotify(ResidentController::TrayMouse::RightButtonDown);
  EXPECT_TRUE(form.Resident->PopupMenu->isVisible());
  form.Resident->PopupMenu->close();
  EXPECT_FALSE(form.isVisible());
}

// What the tray host reports: an embedding tray says "double click" on the
// second click; a StatusNotifierItem host only ever says "activated", once
// per click, and two of those in quick succession are the double click.
TEST_F(ResidentMode, TrayHostsReportingOnlySingleClicksStillOpenTheSettings) {
  GoResident();
  emit form.Resident->TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form.isVisible()) << "one click leaves the program in the tray";
  emit form.Resident->TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form.isVisible());

  // A click, then the embedding tray's own double click: one double click,
  // and the click after it starts a new pair.
  GoResident();
  emit form.Resident->TrayIcon->activated(QSystemTrayIcon::Trigger);
  emit form.Resident->TrayIcon->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(form.isVisible());
  GoResident();
  emit form.Resident->TrayIcon->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form.isVisible());
}

// The menu flips a checkable item's mark before it reports the click; the
// option must still change exactly once per click, and stay mirrored.
TEST_F(ResidentMode, MenuTogglesFlipTheirCheckBoxOncePerClick) {
  GoResident();
  for (const bool expected : {true, false, true}) {
    form.Resident->N5->trigger();
    EXPECT_EQ(form.CheckBox1->isChecked(), expected);
    EXPECT_EQ(form.Resident->N5->isChecked(), expected);
    EXPECT_EQ(form.Resident->CursorOptionOn(), expected);

    form.Resident->N6->trigger();
    EXPECT_EQ(form.CheckBox3->isChecked(), expected);
    EXPECT_EQ(form.Resident->N6->isChecked(), expected);
    EXPECT_EQ(form.Resident->Timer->isActive(), expected) << "the timer follows its item at once";
  }
  // Called directly, without the menu's own flip, the handlers invert too.
  form.Resident->N5Click();
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_FALSE(form.Resident->N5->isChecked());
}

TEST_F(ResidentMode, TrayIconSwapRunsPendingEventsAndShowsTheCaptureIcon) {
  GoResident();
  bool ran = false;
  QTimer::singleShot(0, &form, [&] { ran = true; });
  form.Resident->SetTrayIcon(TrayIconKind::Capture);
  EXPECT_TRUE(ran);
  const auto pixels = [](const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const QImage capture = pixels(QIcon(QStringLiteral(":/icons/capture-32.png")));
  const QImage program = pixels(QIcon(QStringLiteral(":/icons/program-32.png")));
  ASSERT_FALSE(capture.isNull());
  ASSERT_NE(capture, program);
  EXPECT_EQ(pixels(form.Resident->TrayIcon->icon()), capture);
  form.Resident->SetTrayIcon(TrayIconKind::Program);
  EXPECT_EQ(pixels(form.Resident->TrayIcon->icon()), program);
}

// The program prints nothing in normal operation: Qt's warning about the
// tray's window, which each tray icon prints where the platform plugin
// lacks that signal (offscreen here, Wayland on a desktop), is dropped;
// every other message still passes.
TEST(ToolkitWarnings, TheTrayWindowWarningIsDroppedAndOthersPass) {
  DropToolkitNoise();
  testing::internal::CaptureStderr();
  {
    QSystemTrayIcon icon(QIcon(QStringLiteral(":/icons/program-16.png")));
    icon.show();
    QApplication::processEvents();
    icon.hide();
  }
  qWarning("another warning");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("systemTrayWindowChanged"), std::string::npos) << said;
  EXPECT_NE(said.find("another warning"), std::string::npos) << said;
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
