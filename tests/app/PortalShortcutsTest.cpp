// Print and Alt+Print through the desktop portal's global shortcuts, against
// a fake portal on a private session bus: the resident program asks for both
// keys when it enters resident mode, takes a shot on an activation, closes
// the session when it leaves, and tells how to bind a key where the portal
// refuses or has no shortcuts. The screen is a recorder whose grab fails, so
// the test sees which kind of shot ran.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/UserLanguage.h"
#include "platform/PortalHotKeySource.h"
#include "support/FakeScreenSource.h"
#include "ui/ResidentController.h"
#include "ui/TFMain.h"

namespace velnor {
namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// A shortcut as the fake saw it: id, trigger, description.
using Seen = std::vector<std::array<std::string, 3>>;

Seen SeenOf(const QVariant& value) {
  const auto list = qdbus_cast<PortalShortcutList>(value.value<QDBusArgument>());
  Seen seen;
  for (const PortalShortcut& shortcut : list) {
    seen.push_back(
        {shortcut.id.toStdString(),
         shortcut.properties.value(QStringLiteral("preferred_trigger")).toString().toStdString(),
         shortcut.properties.value(QStringLiteral("description")).toString().toStdString()});
  }
  return seen;
}

// The portal's front end as far as global shortcuts go, on a connection of
// its own that owns the portal's name.
class FakePortal final : public QDBusVirtualObject {
 public:
  // What the next requests get.
  bool offersShortcuts = true;
  uint createResponse = 0;
  uint bindResponse = 0;

  // What the program asked.
  Seen createShortcuts;
  Seen boundShortcuts;
  QString session;
  bool bound = false;
  bool answered = false;  // the last request has had its answer
  std::vector<QString> closed;

  explicit FakePortal(QDBusConnection bus) : bus_(bus) {}

  void Reset() {
    offersShortcuts = true;
    createResponse = bindResponse = 0;
    createShortcuts.clear();
    boundShortcuts.clear();
    session.clear();
    bound = answered = false;
    closed.clear();
  }

  void Activate(const QString& sessionPath, const QString& id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPortalPath, kShortcuts, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(1)
           << QVariantMap();
    bus_.send(signal);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
        member == QLatin1String("Close")) {
      closed.push_back(message.path());
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() != kShortcuts || !offersShortcuts) {
      connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                   QStringLiteral("no such interface")));
      return true;
    }
    QString sender = message.service();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().last());
    const QString request =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    QVariantMap results;
    uint code = 0;
    if (member == QLatin1String("CreateSession")) {
      createShortcuts = SeenOf(options.value(QStringLiteral("shortcuts")));
      session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                    .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
      code = createResponse;
      if (code == 0) results.insert(QStringLiteral("session_handle"), session);
    } else if (member == QLatin1String("BindShortcuts")) {
      boundShortcuts = SeenOf(message.arguments().at(1));
      code = bindResponse;
      bound = code == 0;
    }
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << code << results;
    connection.send(response);
    answered = true;
    return true;
  }

 private:
  QDBusConnection bus_;
};

FakePortal* portal = nullptr;

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 5000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Lets queued bus traffic arrive.
void Settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PortalShortcuts : public ::testing::Test {
 protected:
  explicit PortalShortcuts(UserLanguage language = UserLanguage::English)
      : keys(language), form(screen, &keys) {
    portal->Reset();
    form.Resident->Timer->setInterval(60000);
    form.Resident->TrayAvailable = [] { return true; };
    form.Resident->KeyBindingNotice = QStringLiteral("bind a key");
  }
  ~PortalShortcuts() override { form.Resident->SetResidentMode(false); }

  test::FakeScreenSource screen;  // every grab fails: no file is written
  PortalHotKeySource keys;
  TFMain form;
};

TEST(PortalShortcutWords, BothKeysAreAskedWithTriggersAndDescriptionsInTheUsersLanguage) {
  struct Case {
    UserLanguage language;
    Seen expected;
  };
  const Case cases[] = {
      {UserLanguage::English,
       {{"capture", "Print", "Take a shot of the whole screen"},
        {"capture-window", "ALT+Print", "Take a shot of the active window"}}},
      {UserLanguage::Japanese,
       {{"capture", "Print", "画面全体を撮影"},
        {"capture-window", "ALT+Print", "アクティブウィンドウを撮影"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    portal->Reset();
    PortalHotKeySource keys(c.language);
    keys.Grab();
    ASSERT_TRUE(WaitFor([] { return portal->bound; }));
    // Both places: some desktops read only the session's list.
    EXPECT_EQ(portal->createShortcuts, c.expected);
    EXPECT_EQ(portal->boundShortcuts, c.expected);
    keys.Ungrab();
  }
}

TEST_F(PortalShortcuts, AnActivationTakesItsShotAndLeavingClosesTheSession) {
  testing::internal::CaptureStderr();
  form.Resident->SetResidentMode(true);
  ASSERT_TRUE(WaitFor([] { return portal->bound; }));
  const QString session = portal->session;
  struct Case {
    QString session;
    QString id;
    std::vector<std::string> shots;
  };
  const Case cases[] = {
      {session, QStringLiteral("capture"), {"full"}},
      {session, QStringLiteral("capture-window"), {"active"}},
      {session, QStringLiteral("something-else"), {}},
      {QStringLiteral("/org/freedesktop/portal/desktop/session/other/s1"),
       QStringLiteral("capture"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString() + " on " + c.session.toStdString());
    screen.shots.clear();
    portal->Activate(c.session, c.id);
    if (c.shots.empty()) {
      Settle();
    } else {
      ASSERT_TRUE(WaitFor([this] { return !screen.shots.empty(); }));
    }
    EXPECT_EQ(screen.shots, c.shots);
  }
  // The desktop gave the keys: no word about binding one.
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("bind a key"), std::string::npos) << said;

  form.Resident->SetResidentMode(false);
  ASSERT_TRUE(WaitFor([] { return !portal->closed.empty(); }));
  EXPECT_EQ(portal->closed, std::vector<QString>{session});
  screen.shots.clear();
  portal->Activate(session, QStringLiteral("capture"));
  Settle();
  EXPECT_TRUE(screen.shots.empty());

  // Back in resident mode the session has its first name again: KDE Plasma
  // keeps the keys in a group named after it, where a new name would find
  // Print still held by the old group and get no key.
  portal->bound = false;
  form.Resident->SetResidentMode(true);
  ASSERT_TRUE(WaitFor([] { return portal->bound; }));
  EXPECT_EQ(portal->session.toStdString(), session.toStdString());
  portal->Activate(session, QStringLiteral("capture"));
  ASSERT_TRUE(WaitFor([this] { return !screen.shots.empty(); }));
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});
}

TEST(PortalShortcutRefusals, ARefusalOrNoShortcutsTellsHowToBindAKeyOnce) {
  struct Case {
    const char* name;
    bool offersShortcuts;
    uint createResponse;
    uint bindResponse;
  };
  const Case cases[] = {
      {"binding refused", true, 0, 2},
      {"session refused", true, 2, 0},
      {"no shortcuts", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal->Reset();
    portal->offersShortcuts = c.offersShortcuts;
    portal->createResponse = c.createResponse;
    portal->bindResponse = c.bindResponse;
    test::FakeScreenSource screen;
    PortalHotKeySource keys(UserLanguage::English);
    TFMain form(screen, &keys);
    form.Resident->TrayAvailable = [] { return true; };
    form.Resident->KeyBindingNotice = QStringLiteral("bind a key");
    // Hears the keys' reports on their way to resident mode.
    struct Spy final : HotKeyListener {
      HotKeyListener* mode = nullptr;
      bool unavailable = false;
      void KeyPressed(HotKey key) override { mode->KeyPressed(key); }
      void KeyRefused(HotKey key) override { mode->KeyRefused(key); }
      void KeysUnavailable() override {
        unavailable = true;
        mode->KeysUnavailable();
      }
    } spy;
    spy.mode = &form.Resident->Mode();
    keys.SetListener(&spy);
    const bool& unavailable = spy.unavailable;
    testing::internal::CaptureStderr();
    form.Resident->SetResidentMode(true);
    // Not yet: the desktop has still to answer.
    const std::string atEntry = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(WaitFor([&unavailable] { return unavailable; }));
    form.Resident->SetResidentMode(false);
    form.Resident->SetResidentMode(true);
    Settle();
    form.Resident->SetResidentMode(false);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "velnortool: bind a key\n";
    EXPECT_EQ(atEntry.find("bind a key"), std::string::npos) << atEntry;
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    // A session the portal made before the refusal is given back.
    if (c.createResponse == 0 && c.offersShortcuts) {
      EXPECT_FALSE(portal->closed.empty());
    }
  }
}

}  // namespace
}  // namespace velnor

// A private session bus for the whole run, and the fake portal on it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QProcess daemon;
  daemon.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  if (!daemon.waitForReadyRead(10000)) {
    std::fprintf(stderr, "no dbus-daemon\n");
    return 1;
  }
  const QByteArray address = daemon.readLine().trimmed();
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  Q_INIT_RESOURCE(icons);
  QApplication app(argc, argv);
  velnor::RegisterPortalShortcutTypes();
  QDBusConnection bus =
      QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-portal"));
  velnor::FakePortal fake(bus);
  velnor::portal = &fake;
  if (!bus.registerVirtualObject(velnor::kPortalPath, &fake, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "cannot own the portal's name\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  daemon.terminate();
  daemon.waitForFinished();
  return result;
}
