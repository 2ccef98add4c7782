// The application object: the end of the event loop when the main form
// closes, the session-end signals, and the program-wide error handler.
// Offscreen; each test runs in its own process under ctest.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/SessionSignals.h"
#include "app/VelnorApplication.h"
#include "common/Errors.h"
#include "platform/NullScreenSource.h"
#include "settings/SettingsErrors.h"
#include "support/ImageOracle.h"
#include "ui/TFMain.h"

namespace velnor {
namespace {

VelnorApplication& App() { return *static_cast<VelnorApplication*>(QCoreApplication::instance()); }

// Counts the close requests that reach a window.
class CloseCounter final : public QObject {
 public:
  int closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    return false;
  }
};

// What the user saw of a message box.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool topmost = false;
  QWidget* owner = nullptr;
  int buttons = 0;
};

// Presses OK on each message box that comes up, after `whileOpen` has run.
class BoxWatcher final : public QObject {
 public:
  explicit BoxWatcher(std::function<void()> whileOpen = {}) : whileOpen_(std::move(whileOpen)) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Poll(); });
    timer->start(10);
  }
  std::vector<SeenBox> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == current_) return;
    current_ = box;
    seen.push_back({box->windowTitle(), box->text(), box->icon(),
                    box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), box->parentWidget(),
                    static_cast<int>(box->buttons().size())});
    if (whileOpen_) whileOpen_();
    QTimer::singleShot(50, box, [box] { box->button(QMessageBox::Ok)->click(); });
  }
  std::function<void()> whileOpen_;
  QMessageBox* current_ = nullptr;
};

TEST(VelnorApplication, ClosingTheHiddenMainFormEndsTheEventLoop) {
  QWidget form;
  CloseCounter counter;
  form.installEventFilter(&counter);
  App().SetMainForm(&form);
  // Another window closing while the form is hidden (resident) ends nothing.
  QWidget other;
  other.show();
  QTimer::singleShot(0, &other, [&] { other.close(); });
  QTimer::singleShot(30, &form, [&] { form.close(); });
  EXPECT_EQ(VelnorApplication::exec(), 0);
  EXPECT_EQ(counter.closes, 1);
  App().SetMainForm(nullptr);
}

TEST(VelnorApplication, SessionEndSignalsCloseTheMainFormOnce) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    QWidget form;
    CloseCounter counter;
    form.installEventFilter(&counter);
    App().SetMainForm(&form);
    int delivered = 0;
    SessionSignals watch([&](int number) {
      EXPECT_EQ(number, signalNumber);
      ++delivered;
      App().EndSession();
    });
    // Sent twice before the loop runs: both arrive, the window closes once.
    std::raise(signalNumber);
    std::raise(signalNumber);
    EXPECT_EQ(delivered, 0) << "nothing may run inside the signal handler";
    EXPECT_EQ(VelnorApplication::exec(), 0);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(counter.closes, 1);
    App().SetMainForm(nullptr);
  }
}

// A window whose close query fails the way a save to a read-only or full
// folder does.
class FailingSaveForm final : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent*) override {
    ++closes;
    throw ESettingsWriteError("/read-only/setting.ini", "Read-only file system");
  }
};

// A session end nobody may be there for: a failed save must not leave the
// program waiting on a message box. The reason goes to stderr, and the
// program ends at once with the error status.
TEST(VelnorApplication, SessionEndWithAFailedSaveEndsWithoutAMessage) {
  FailingSaveForm form;
  App().SetMainForm(&form);
  form.show();
  BoxWatcher watcher;
  SessionSignals watch([](int) { App().EndSession(); });
  std::raise(SIGTERM);
  // Were a box to come up after all, the watcher presses OK after 50 ms and
  // the loop still ends; the test then fails on what it saw.
  ::testing::internal::CaptureStderr();
  const int exitCode = VelnorApplication::exec();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCode, VelnorApplication::kErrorExitCode);
  EXPECT_TRUE(App().Terminating());
  EXPECT_TRUE(watcher.seen.empty()) << "a message box waited for a person";
  EXPECT_EQ(form.closes, 1);
  EXPECT_NE(errors.find("/read-only/setting.ini"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Read-only file system"), std::string::npos) << errors;
  App().SetMainForm(nullptr);
}

// The person who closes the program is there: a failed save then shows the
// program's error message, as any error does, with the settings file and the
// system's reason on a line of their own; stderr says the same. A settings
// file that cannot be read (at the start) goes the same way.
struct SettingsFileFailure {
  const char* name;
  std::function<void()> raise;
  std::string detail;  // the line after the fixed message
};

void PrintTo(const SettingsFileFailure& c, std::ostream* out) { *out << c.name; }

class FailingCloseForm final : public QWidget {
 public:
  explicit FailingCloseForm(std::function<void()> raise) : raise_(std::move(raise)) {}

 protected:
  void closeEvent(QCloseEvent*) override { raise_(); }

 private:
  std::function<void()> raise_;
};

class SettingsFileFailureTest : public ::testing::TestWithParam<SettingsFileFailure> {};

TEST_P(SettingsFileFailureTest, MessageNamesTheFileAndTheReason) {
  const SettingsFileFailure& c = GetParam();
  // English lines on stderr, whatever the machine's locale.
  ::setenv("LC_ALL", "C", 1);
  std::setlocale(LC_MESSAGES, "C");
  FailingCloseForm form(c.raise);
  App().SetMainForm(&form);
  form.show();
  BoxWatcher watcher;
  QTimer::singleShot(0, &form, [&] { form.close(); });
  ::testing::internal::CaptureStderr();
  const int exitCode = VelnorApplication::exec();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCode, VelnorApplication::kErrorExitCode);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen.front().text,
            VelnorApplication::FatalErrorText() + "\n" + QString::fromStdString(c.detail));
  EXPECT_NE(errors.find(c.detail + "\n"), std::string::npos) << errors;
  App().SetMainForm(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsFileFailureTest,
    ::testing::Values(
        SettingsFileFailure{"SaveFails",
                            [] { throw ESettingsWriteError("/read-only/setting.ini", EROFS); },
                            "/read-only/setting.ini: Read-only file system"},
        SettingsFileFailure{"FileUnreadable",
                            [] { throw ESettingsReadError("/home/u/setting.ini", EACCES); },
                            "/home/u/setting.ini: Permission denied"},
        SettingsFileFailure{"NoRegularFile",
                            [] { throw ESettingsReadError("/home/u/setting.ini", 0); },
                            "/home/u/setting.ini: not a regular file"}),
    [](const auto& p) { return std::string(p.param.name); });

// An error escaping a handler: one top-most message with the main form as
// owner, then the end without the close query (nothing saved); a second
// error while the message is up, and hotkeys, change nothing.
TEST(VelnorApplication, UncaughtErrorShowsOneMessageAndEndsWithoutTheCloseQuery) {
  NullScreenSource screen;
  TFMain form(screen);
  // Were the close query to run after all, its save goes here.
  test::TempDir folder;
  form.Binding->ExeDir = folder.Path().string() + "/";
  CloseCounter counter;
  form.installEventFilter(&counter);
  App().SetMainForm(&form);
  form.show();

  bool capturingWhileOpen = false;
  BoxWatcher watcher([&] {
    capturingWhileOpen = form.Resident->Job->Capturing;
    QTimer::singleShot(0, &form, [] { throw std::runtime_error("second"); });
  });
  QTimer::singleShot(0, &form, [] { throw VelnorError("first"); });

  EXPECT_EQ(VelnorApplication::exec(), VelnorApplication::kErrorExitCode);
  EXPECT_TRUE(App().Terminating());
  ASSERT_EQ(watcher.seen.size(), 1u);
  const SeenBox& box = watcher.seen.front();
  EXPECT_EQ(box.title, QStringLiteral("警告"));
  EXPECT_EQ(box.text,
            QStringLiteral(
                "不明なエラーが検出されたため一旦プログラムを終了します\n"
                "次回もこのメッセージが表示された場合、INIファイルを見直すか一度削除して下さい\n"
                "それでも改善されない場合、製作者にメールで通告して下さい"));
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_TRUE(box.topmost);
  EXPECT_EQ(box.owner, &form);
  EXPECT_EQ(box.buttons, 1);
  EXPECT_TRUE(capturingWhileOpen) << "no shot may start while the program is ending";
  EXPECT_EQ(counter.closes, 0) << "the close query saves; an error must not pass through it";

  // A session end or a close arriving afterwards does not save either.
  App().EndSession();
  form.close();
  EXPECT_EQ(counter.closes, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "setting.ini"));
  App().SetMainForm(nullptr);
}

}  // namespace
}  // namespace velnor

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(icons);
  velnor::VelnorApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
