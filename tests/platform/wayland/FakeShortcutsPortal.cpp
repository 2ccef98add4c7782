// A stand-in for the desktop portal's global shortcuts on the session bus,
// for the resident program's end-to-end test: it owns the portal's name,
// answers CreateSession and BindShortcuts, logs what it was asked on stdout
// ("bound ID TRIGGER", "closed PATH") and emits Activated for the id passed
// to its own test method Activate.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <cstdio>

#include "platform/PortalHotKeySource.h"

namespace {

// Registered with SubPath, so calls to any object path below this one (the request and session
// paths handed out here) also reach Portal::handleMessage.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

class Portal final : public QDBusVirtualObject {
 public:
  // No introspection data is offered, so callers must already know the interface's shape.
  QString introspect(const QString&) const override { return {}; }

  // Returning true marks the call as answered here; false leaves it to Qt's own handling.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    const QString member = message.member();
    // Close is matched on the member alone, whatever the interface, so a session or request object
    // under kPath can be closed; the path is logged so the test can see which one.
    if (member == QLatin1String("Close")) {
      std::printf("closed %s\n", qPrintable(message.path()));
      std::fflush(stdout);
      bus.send(message.createReply());
      return true;
    }
    if (member == QLatin1String("Activate")) {
      QDBusMessage signal =
          QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
      signal << QVariant::fromValue(QDBusObjectPath(session_)) << message.arguments().value(0)
             << qulonglong(1) << QVariantMap();
      bus.send(signal);
      bus.send(message.createReply());
      return true;
    }
    // Past this point only GlobalShortcuts calls are answered; anything else on the path is left
    // unhandled.
    if (message.interface() != kShortcuts) return false;
    QString sender = message.service();
    // Turns the caller's unique bus name into a path element, as the portal's request paths need:
    // ":1.42" becomes "1_42".
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // Both CreateSession and BindShortcuts carry their options map as the last argument.
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().last());
    const QString request =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    QVariantMap results;
    // The session path is kept in session_ so a later Activate can name it.
    if (member == QLatin1String("CreateSession")) {
      session_ = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                     .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
      results.insert(QStringLiteral("session_handle"), session_);
    } else if (member == QLatin1String("BindShortcuts")) {
      // The shortcut list is the second argument, after the session handle.
      const auto list = qdbus_cast<velnor::PortalShortcutList>(message.arguments().at(1));
      for (const velnor::PortalShortcut& shortcut : list) {
        std::printf(
            "bound %s %s\n", qPrintable(shortcut.id),
            qPrintable(shortcut.properties.value(QStringLiteral("preferred_trigger")).toString()));
      }
      std::fflush(stdout);
    }
    // The reply with the request path goes out before the Response signal on that path, so the
    // caller knows which path to listen on before the signal arrives.
    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    // A response code of 0 is the portal's success; results is empty for BindShortcuts.
    response << 0u << results;
    bus.send(response);
    return true;
  }

 private:
  QString session_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The shortcut list's D-Bus types must be registered before qdbus_cast can read a BindShortcuts
  // call.
  velnor::RegisterPortalShortcutTypes();
  QDBusConnection bus = QDBusConnection::sessionBus();
  Portal portal;
  // The object is registered before the name is owned, so no call can arrive while the path is
  // still unserved; failing either step exits with 1.
  if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "cannot own the portal's name\n");
    return 1;
  }
  return QCoreApplication::exec();
}
