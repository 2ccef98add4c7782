// A stand-in for the desktop portal on a private session bus: it owns the
// portal's name and answers every Screenshot request the one way it is told,
// so that each of the portal's answers can be met on purpose.
//   fake-screenshot-portal OUTCOME FOLDER
// OUTCOME: picture (response 0 with a small PNG written in FOLDER), denied
// (response 1), refused (response 2), error (an error reply with a reason),
// silent (the request is never answered), no-screenshot (the name is owned
// but the object has no Screenshot interface). "ready" on stdout once the
// name is owned.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");

class FakePortal final : public QDBusVirtualObject {
 public:
  FakePortal(QString outcome, QString folder)
      : outcome_(std::move(outcome)), folder_(std::move(folder)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    const bool screenshot = outcome_ != QLatin1String("no-screenshot");
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        message.member() == QLatin1String("Get")) {
      if (screenshot && message.arguments().value(0).toString() == kScreenshot)
        bus.send(message.createReply(QVariant::fromValue(QDBusVariant(2u))));
      else
        bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                          QStringLiteral("No such interface")));
      return true;
    }
    if (!screenshot || message.interface() != kScreenshot ||
        message.member() != QLatin1String("Screenshot"))
      return false;
    if (outcome_ == QLatin1String("error")) {
      bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                        QStringLiteral("no backend for this desktop")));
      return true;
    }
    // The request's path as the portal makes it: the sender without its
    // colon, dots as underscores, then the caller's token.
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString token = qdbus_cast<QVariantMap>(message.arguments().value(1))
                              .value(QStringLiteral("handle_token"))
                              .toString();
    const QString handle = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (outcome_ == QLatin1String("silent")) return true;

    uint response = 2;
    QVariantMap results;
    if (outcome_ == QLatin1String("picture")) {
      const QString file = folder_ + QStringLiteral("/portal-shot.png");
      QImage image(4, 3, QImage::Format_RGB32);
      image.fill(qRgb(200, 40, 10));
      if (!image.save(file)) return false;
      response = 0;
      results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file).toString());
    } else if (outcome_ == QLatin1String("denied")) {
      response = 1;
    }
    QDBusMessage answer = QDBusMessage::createSignal(
        handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    answer << response << results;
    bus.send(answer);
    return true;
  }

 private:
  QString outcome_;
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: fake-screenshot-portal OUTCOME FOLDER\n", stderr);
    return 2;
  }
  FakePortal portal(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(kPath, &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fputs("fake-screenshot-portal: cannot own the portal's name\n", stderr);
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
