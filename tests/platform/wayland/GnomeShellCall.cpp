// GNOME Shell's own screenshot call, for the GNOME tests and the speed
// comparison:
//
//   velnor-gnome-shell-call screenshot FILE   the whole screen into FILE (PNG)
//
// The shell answers it only to a few well-known bus names (its own
// screenshot tool, the settings daemon's media keys, the portal back ends),
// so the caller first owns the first of them that is free on the session
// bus. Exits 1 with the shell's reason when the call fails.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

bool OwnAllowedName(QDBusConnection& bus) {
  const QStringList names = {
      QStringLiteral("org.gnome.Screenshot"),
      QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"),
      QStringLiteral("org.freedesktop.impl.portal.desktop.gtk"),
      QStringLiteral("org.freedesktop.impl.portal.desktop.gnome"),
  };
  for (const QString& name : names) {
    const auto reply =
        bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
      return true;
    }
  }
  return false;
}

int Fail(const QString& why) {
  std::fprintf(stderr, "velnor-gnome-shell-call: %s\n", qPrintable(why));
  return 1;
}

int Screenshot(QDBusConnection& bus, const QString& file) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
      QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
  call << false << false << QFileInfo(file).absoluteFilePath();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
  if (reply.type() != QDBusMessage::ReplyMessage) return Fail(reply.errorMessage());
  if (!reply.arguments().value(0).toBool()) return Fail(QStringLiteral("the shell took no shot"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return Fail(QStringLiteral("no session bus"));
  if (!OwnAllowedName(bus)) return Fail(QStringLiteral("every name the shell allows is taken"));
  if (args.size() == 2 && args[0] == QLatin1String("screenshot")) return Screenshot(bus, args[1]);
  std::fprintf(stderr, "usage: velnor-gnome-shell-call screenshot FILE\n");
  return 2;
}
