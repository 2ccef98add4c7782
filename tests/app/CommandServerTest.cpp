// The running copy's command server on a bare event loop, without a
// display: its one-at-a-time queue, its bound on clients, and the client's
// wording of the answers.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandServer.h"
#include "capture/CaptureJob.h"
#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/ProgramCommands.h"
#include "common/Errors.h"
#include "common/PortalFailure.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "support/JapaneseLocale.h"
#include "support/SocketClient.h"

namespace velnor {
namespace {

// Runs the event loop until `ready` or 10 s have passed.
template <typename T>
bool Serve(std::future<T>& ready) {
  QElapsedTimer clock;
  clock.start();
  while (ready.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}
using test::Connect;

class Server : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("VelnoreTool.sock"); }
  std::future<CommandResult> Send(const std::string& command) {
    return std::async(std::launch::async,
                      [path = Path(), command] { return SendCommand(path, command, 10000); });
  }
  test::TempDir dir;
};

TEST_F(Server, AnswersWithStatusAndTextWhateverBytesTheTextHolds) {
  const std::string odd = "/shots/a\nb ok /c.png";
  CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    if (command == "capture") return CommandReply{true, odd};
    return CommandReply{false, "why not: " + command};
  });
  ASSERT_TRUE(server.Listen(Path()));

  auto capture = Send("capture");
  ASSERT_TRUE(Serve(capture));
  const CommandResult done = capture.get();
  EXPECT_EQ(done.outcome, CommandResult::Outcome::Replied);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.text, odd);

  auto other = Send("settings");
  ASSERT_TRUE(Serve(other));
  const CommandResult refused = other.get();
  EXPECT_EQ(refused.outcome, CommandResult::Outcome::Replied);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "why not: settings");
}

// A command that has to wait ("not now") is asked again. A command that
// arrives while another runs (a capture lets events run) waits for it instead
// of running inside it, and a silent client or an overlong line holds up
// nobody.
TEST_F(Server, RunsCommandsOneAtATimeInOrder) {
  std::vector<std::string> ran;
  int notNow = 2, deepest = 0;
  std::atomic<int> depth{0};
  std::atomic<bool> secondSent{false};
  CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    if (notNow > 0) {
      --notNow;
      return std::nullopt;
    }
    deepest = std::max(deepest, ++depth);
    if (command == "capture") {
      QElapsedTimer clock;
      clock.start();
      while (!secondSent && clock.elapsed() < 10000) QCoreApplication::processEvents();
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ran.push_back(command);
    --depth;
    return CommandReply{true, command};
  });
  ASSERT_TRUE(server.Listen(Path()));

  const int silent = Connect(Path());
  ASSERT_GE(silent, 0);
  const int chatty = Connect(Path());
  ASSERT_GE(chatty, 0);
  const std::string overlong(kMaxCommandLine + 10, 'x');
  ASSERT_EQ(write(chatty, overlong.data(), overlong.size()), static_cast<ssize_t>(overlong.size()));

  auto first = Send("capture");
  // The second command comes while the capture runs.
  std::future<std::string> answer = std::async(std::launch::async, [&] {
    std::string text;
    while (depth == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int second = Connect(Path());
    if (second < 0 || write(second, "quit\n", 5) != 5) text = "not sent";
    secondSent = true;
    char buffer[64];
    for (ssize_t got; second >= 0 && (got = read(second, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    if (second >= 0) close(second);
    return text;
  });
  ASSERT_TRUE(Serve(first));
  EXPECT_EQ(first.get().text, "capture");
  ASSERT_TRUE(Serve(answer));
  EXPECT_EQ(answer.get(), "ok quit");
  EXPECT_EQ(ran, (std::vector<std::string>{"capture", "quit"}));
  EXPECT_EQ(deepest, 1);

  // The overlong line was dropped: its connection is closed.
  std::future<ssize_t> closed = std::async(std::launch::async, [chatty] {
    char byte = 0;
    return read(chatty, &byte, 1);
  });
  ASSERT_TRUE(Serve(closed));
  EXPECT_LE(closed.get(), 0);  // end of stream, or reset: the rest went unread
  close(chatty);
  close(silent);
}

// Everything a client sent until the server closed, read on another thread.
std::future<std::string> ReadToEnd(int fd) {
  return std::async(std::launch::async, [fd] {
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  });
}

// A client that sent its command and left while an earlier command ran: an
// answer could reach nobody, and a shot nobody waits for only surprises.
TEST_F(Server, ACommandWhoseClientHasGoneIsNotCarriedOut) {
  std::vector<std::string> ran;
  std::atomic<bool> running{false}, goneSent{false};
  CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    ran.push_back(command);
    if (command == "capture") {
      running = true;
      QElapsedTimer clock;
      clock.start();
      while (!goneSent && clock.elapsed() < 10000) QCoreApplication::processEvents();
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return CommandReply{true, command};
  });
  ASSERT_TRUE(server.Listen(Path()));

  auto first = Send("capture");
  std::thread leaver([&] {
    while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int fd = Connect(Path());
    if (fd >= 0) {
      if (write(fd, "capture-window\n", 15) != 15) ADD_FAILURE() << "not sent";
      close(fd);
    }
    goneSent = true;
  });
  ASSERT_TRUE(Serve(first));
  leaver.join();
  EXPECT_TRUE(first.get().ok);
  // Commands run in order: once this one is answered, the one before it
  // has had its turn.
  auto last = Send("settings");
  ASSERT_TRUE(Serve(last));
  EXPECT_EQ(last.get().text, "settings");
  EXPECT_EQ(ran, (std::vector<std::string>{"capture", "settings"}));
}

// Idle clients cannot take every descriptor: at the bound the next client
// waits unaccepted, and is served once one of the others leaves.
TEST_F(Server, HoldsNoMoreClientsThanItsBound) {
  std::vector<std::string> ran;
  CommandServer server(
      [&](const std::string& command) -> std::optional<CommandReply> {
        ran.push_back(command);
        return CommandReply{true, command};
      },
      nullptr, 2);
  ASSERT_TRUE(server.Listen(Path()));
  const int idle[] = {Connect(Path()), Connect(Path())};
  ASSERT_GE(idle[0], 0);
  ASSERT_GE(idle[1], 0);
  QElapsedTimer clock;
  clock.start();
  while (server.OpenConnections() < 2 && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_EQ(server.OpenConnections(), 2u);

  const int third = Connect(Path());  // queued by the kernel, not accepted
  ASSERT_GE(third, 0);
  ASSERT_EQ(write(third, "capture\n", 8), 8);
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(server.OpenConnections(), 2u);
  EXPECT_TRUE(ran.empty());

  close(idle[0]);
  auto answer = ReadToEnd(third);
  ASSERT_TRUE(Serve(answer));
  EXPECT_EQ(answer.get(), "ok capture");
  EXPECT_EQ(ran, (std::vector<std::string>{"capture"}));
  close(third);
  close(idle[1]);
}

// Counts the socket wake-ups the event loop delivers.
class WakeUpCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::SockAct) ++count;
    return false;
  }
};

// With no descriptor left for the next client, the listening socket stays
// readable: watching it then would wake the loop again at once, for ever.
// It is left alone until a descriptor comes free, and the client is served.
TEST_F(Server, OutOfDescriptorsItWaitsInsteadOfSpinning) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own checks open a pipe to test whether memory can be
  // read; with no descriptor left they take good objects for bad ones.
  GTEST_SKIP() << "needs every descriptor, which the sanitizers' checks use too";
#endif
  std::vector<std::string> ran;
  CommandServer server([&](const std::string& command) -> std::optional<CommandReply> {
    ran.push_back(command);
    return CommandReply{true, command};
  });
  ASSERT_TRUE(server.Listen(Path()));
  const int first = Connect(Path());
  const int second = Connect(Path());
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_EQ(write(second, "capture\n", 8), 8);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  WakeUpCounter wakeUps;
  {
    // One descriptor left: the first client's connection takes it.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    QCoreApplication::instance()->installEventFilter(&wakeUps);
    for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&wakeUps);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
  EXPECT_EQ(server.OpenConnections(), 1u);
  EXPECT_LT(wakeUps.count, 10);
  EXPECT_TRUE(ran.empty());

  close(first);  // its connection's descriptor comes free
  auto answer = ReadToEnd(second);
  ASSERT_TRUE(Serve(answer));
  EXPECT_EQ(answer.get(), "ok capture");
  close(second);
}

// What RunCommandLine printed and returned.
struct Printed {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

Printed RunClient(const CommandLine& line, const std::string& socketPath, UserLanguage language) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Printed printed;
  printed.status = RunCommandLine(line, socketPath, language, out, err);
  printed.out = ReadBack(out);
  printed.err = ReadBack(err);
  return printed;
}

class NoCursorHost final : public CaptureHost {
 public:
  void SetTrayIcon(TrayIconKind) override {}
  bool CursorOptionOn() override { return false; }
};

// The running copy answers with a reply word and the system's reason; the
// client words it in its own user's language, and a word it does not know
// (another release's) comes through as it is.
TEST_F(Server, RefusalsAreWordedInTheClientsLanguage) {
  // A shot whose file cannot be made: the path holds a space and the
  // reason is the system's.
  test::FakeScreenSource screen;
  screen.root = Bitmap(8, 6, PixelFormat::Xrgb32());
  screen.monitor = {0, 0, 8, 6};
  NoCursorHost host;
  CaptureJob job(screen, host);
  job.Snapshot.SaveFormat = SaveFormat::Png;
  job.FixedOutputPath = dir.File("gone") + "/a shot.png";
  job.CaptureFullScreen();
  ASSERT_FALSE(job.LastError.empty());
  const CommandReply cannotCreate = CaptureReply(job);
  EXPECT_EQ(cannotCreate.text, "cannot-create 2 " + *job.FixedOutputPath);
  // The portal's picture file was not ours: the reply names it.
  screen.onGrab = [] { throw EUntrustedPicture("/tmp/out.png"); };
  job.CaptureFullScreen();
  const CommandReply untrusted = CaptureReply(job);
  EXPECT_EQ(untrusted.text, "untrusted-picture /tmp/out.png");
  // The portal gave no picture: its own word for why, and its reason.
  screen.onGrab = [] { throw EPortalFailure(PortalProblem::Denied); };
  job.CaptureFullScreen();
  const CommandReply denied = CaptureReply(job);
  EXPECT_EQ(denied.text, "portal-failed denied");
  screen.onGrab = [] { throw EPortalFailure(PortalProblem::Refused, "no backend"); };
  job.CaptureFullScreen();
  const CommandReply refused = CaptureReply(job);
  EXPECT_EQ(refused.text, "portal-failed refused no backend");
  screen.onGrab = nullptr;
  // The settings' name text cannot be part of a file name: the reply and
  // the line name the text itself.
  CaptureJob named(screen, host);
  named.Snapshot.SaveFormat = SaveFormat::Png;
  named.Snapshot.NameMode = 1;
  named.Snapshot.NameText = "a/b";
  named.Snapshot.SavePath = dir.Path().string() + "/";
  named.CaptureFullScreen();
  const CommandReply unusable = CaptureReply(named);
  EXPECT_EQ(unusable.text, "unusable-name a/b");

  CommandReply reply;
  CommandServer server([&](const std::string&) -> std::optional<CommandReply> { return reply; });
  ASSERT_TRUE(server.Listen(Path()));
  CommandLine capture;
  capture.action = CommandLine::Action::Send;
  capture.command = "capture";

  // The reason in the line's language, whatever this process's locale.
  std::string why;
  const std::optional<std::string> localePath = test::JapaneseLocalePath(&why);
  if (localePath && !localePath->empty()) ::setenv("LOCPATH", localePath->c_str(), 1);
  const std::string reason = "No such file or directory";
  const std::string japaneseReason =
      localePath ? "そのようなファイルやディレクトリはありません" : reason;
  struct Case {
    CommandReply reply;
    UserLanguage language;
    std::string err;
  };
  const Case cases[] = {
      {cannotCreate, UserLanguage::English,
       "velnortool: cannot create " + *job.FixedOutputPath + ": " + reason + "\n"},
      {cannotCreate, UserLanguage::Japanese,
       "velnortool: ファイル " + *job.FixedOutputPath + " を作成できません: " + japaneseReason +
           "\n"},
      {{false, "settings-window-open"},
       UserLanguage::English,
       "velnortool: the settings window is open; captures work once the start button has put "
       "the program into the tray\n"},
      {{false, "settings-window-open"},
       UserLanguage::Japanese,
       "velnortool: 設定画面の表示中は撮影できません。実行を開始してタスクトレイに常駐させると"
       "撮影できます\n"},
      {unusable, UserLanguage::English,
       "velnortool: the name text \"a/b\" cannot be part of a file name: it holds a folder "
       "separator or a character that file names cannot hold\n"},
      {unusable, UserLanguage::Japanese,
       "velnortool: 任意の文字 \"a/b\" はファイル名に使えません: フォルダの区切りか、"
       "ファイル名に使えない文字を含んでいます\n"},
      {untrusted, UserLanguage::English,
       "velnortool: the desktop portal's picture /tmp/out.png is not this user's own file (it "
       "is a link, a pipe, a file with a second name or another user's file): it was neither "
       "read nor removed\n"},
      {untrusted, UserLanguage::Japanese,
       "velnortool: デスクトップポータルの画像 /tmp/out.png はこのユーザー自身のファイルでは"
       "ありません (リンク、パイプ、別名のあるファイル、または他のユーザーのファイル)。"
       "読み込みも削除もしていません\n"},
      {denied, UserLanguage::English,
       "velnortool: the screenshot was denied at the desktop portal\n"},
      {denied, UserLanguage::Japanese, "velnortool: デスクトップポータルで撮影が拒否されました\n"},
      {refused, UserLanguage::English,
       "velnortool: the desktop portal refused the screenshot: no backend\n"},
      {refused, UserLanguage::Japanese,
       "velnortool: デスクトップポータルが撮影を断りました: no backend\n"},
      {{false, "portal-failed no-answer"},
       UserLanguage::English,
       "velnortool: the desktop portal did not answer in time\n"},
      {{false, "portal-failed no-answer"},
       UserLanguage::Japanese,
       "velnortool: デスクトップポータルが時間内に応答しませんでした\n"},
      {{false, "shot-failed grab refused"},
       UserLanguage::Japanese,
       "velnortool: 撮影できませんでした: grab refused\n"},
      {{false, "a reply from another release"},
       UserLanguage::Japanese,
       "velnortool: a reply from another release\n"},
  };
  for (const Case& c : cases) {
    reply = c.reply;
    auto printed =
        std::async(std::launch::async, [&] { return RunClient(capture, Path(), c.language); });
    ASSERT_TRUE(Serve(printed));
    const Printed result = printed.get();
    EXPECT_EQ(result.status, kCommandFailed) << c.reply.text;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  // The written path is the whole answer, unchanged for scripts.
  reply = {true, "/shots/a b.png"};
  auto printed = std::async(std::launch::async,
                            [&] { return RunClient(capture, Path(), UserLanguage::Japanese); });
  ASSERT_TRUE(Serve(printed));
  const Printed done = printed.get();
  EXPECT_EQ(done.status, kCommandDone);
  EXPECT_EQ(done.out, "/shots/a b.png\n");
  EXPECT_EQ(done.err, "");
}

}  // namespace
}  // namespace velnor

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
