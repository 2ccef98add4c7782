#include "platform/wayland/portal/PortalScreenSource.h"

#include <QBuffer>
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QObject>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <unistd.h>

#include "common/Errors.h"
#include "platform/wayland/portal/PortalBus.h"
#include "platform/wayland/portal/PortalPictureFile.h"

namespace velnor {

namespace {

const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");

// Receives the Request object's Response signal.
class ResponseCatcher : public QObject {
  Q_OBJECT
 public:
  bool answered = false;
  uint response = 2;
  QVariantMap results;

 signals:
  void Answered();

 public slots:
  void OnResponse(uint code, const QVariantMap& values) {
    answered = true;
    response = code;
    results = values;
    emit Answered();
  }
};

// Once the user has said no to GNOME's screenshot question, its portal
// answers with a plain refusal (2); the answer is kept in the permission
// store: table "screenshot", entry "screenshot", under the empty application
// id of unsandboxed programs.
bool DeniedInPermissionStore(QDBusConnection& bus) {
  const QString store = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
  QDBusMessage lookup = QDBusMessage::createMethodCall(
      store, QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"), store,
      QStringLiteral("Lookup"));
  lookup << QStringLiteral("screenshot") << QStringLiteral("screenshot");
  const QDBusMessage reply = bus.call(lookup, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const auto permissions = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().first());
  return permissions.value(QString()).value(0) == QLatin1String("no");
}

}  // namespace

std::unique_ptr<PortalScreenSource> PortalScreenSource::Open(PortalProblem* whyNot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (whyNot != nullptr) *whyNot = PortalProblem::NoService;
  if (!bus.isConnected()) return nullptr;
  // Asking for the interface's version starts the portal where the bus
  // starts it on demand, and fails where it has no Screenshot backend.
  QDBusMessage get = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kScreenshot << QStringLiteral("version");
  QDBusMessage reply = bus.call(get, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    // A name nobody owns (and the bus cannot start) is no portal at all;
    // any other error comes from a portal without the interface.
    const QString error = reply.errorName();
    const bool noService = error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    if (whyNot != nullptr && !noService) *whyNot = PortalProblem::NoScreenshot;
    return nullptr;
  }
  return std::unique_ptr<PortalScreenSource>(new PortalScreenSource());
}

Rect PortalScreenSource::PrimaryMonitor() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return Rect{};
  const QRect g = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  return Rect{0, 0, static_cast<int>(g.width() * ratio), static_cast<int>(g.height() * ratio)};
}

Bitmap PortalScreenSource::Grab(const Rect&) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) throw EPortalFailure(PortalProblem::NoService);
  const QString token = QStringLiteral("velnor%1_%2").arg(::getpid()).arg(++requests_);

  // Listening before asking: the answer may come before the call returns.
  ResponseCatcher catcher;
  QString handle = PortalRequestPath(bus, token);
  bus.connect(kPortalService, handle, kPortalRequest, QStringLiteral("Response"), &catcher,
              SLOT(OnResponse(uint, QVariantMap)));

  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  options.insert(QStringLiteral("interactive"), false);
  options.insert(QStringLiteral("modal"), false);
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshot,
                                                     QStringLiteral("Screenshot"));
  call << QString() << options;
  QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    bus.disconnect(kPortalService, handle, kPortalRequest, QStringLiteral("Response"), &catcher,
                   SLOT(OnResponse(uint, QVariantMap)));
    // The portal's error message is its own reason, as it gives it.
    const QString detail =
        reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
      throw EPortalFailure(PortalProblem::NoAnswer);
    throw EPortalFailure(PortalProblem::Refused, detail.toStdString());
  }
  // Older portals choose the path themselves.
  const QString given = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
  if (!given.isEmpty() && given != handle) {
    bus.disconnect(kPortalService, handle, kPortalRequest, QStringLiteral("Response"), &catcher,
                   SLOT(OnResponse(uint, QVariantMap)));
    handle = given;
    bus.connect(kPortalService, handle, kPortalRequest, QStringLiteral("Response"), &catcher,
                SLOT(OnResponse(uint, QVariantMap)));
  }

  if (!catcher.answered) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&catcher, &ResponseCatcher::Answered, &loop, &QEventLoop::quit);
    timer.start(kAnswerTimeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  bus.disconnect(kPortalService, handle, kPortalRequest, QStringLiteral("Response"), &catcher,
                 SLOT(OnResponse(uint, QVariantMap)));
  if (!catcher.answered) {
    // Withdraw the question, so a dialog that nobody answered goes away.
    bus.call(QDBusMessage::createMethodCall(kPortalService, handle, kPortalRequest,
                                            QStringLiteral("Close")),
             QDBus::NoBlock);
    throw EPortalFailure(PortalProblem::NoAnswer);
  }
  // 1: the user said no; 2 (or anything else): the portal would not or could not.
  if (catcher.response == 1) throw EPortalFailure(PortalProblem::Denied);
  if (catcher.response != 0) {
    if (DeniedInPermissionStore(bus)) throw EPortalFailure(PortalProblem::Denied);
    throw EPortalFailure(PortalProblem::Refused);
  }

  const QUrl uri(catcher.results.value(QStringLiteral("uri")).toString());
  if (!uri.isLocalFile()) throw EPortalFailure(PortalProblem::Unreadable);
  // The portal leaves its file behind for us; the shot is ours to write. It
  // is read and removed only when it is our own file with one name.
  const std::string file = QFile::encodeName(uri.toLocalFile()).toStdString();
  const PortalPicture taken = TakePortalPicture(file);
  switch (taken.problem) {
    case PortalPicture::Problem::None:
      break;
    case PortalPicture::Problem::CannotOpen:
    case PortalPicture::Problem::CannotRead:
      throw EPortalFailure(PortalProblem::Unreadable);
    case PortalPicture::Problem::Link:
    case PortalPicture::Problem::NotRegular:
    case PortalPicture::Problem::OtherOwner:
    case PortalPicture::Problem::SharedFile:
      throw EUntrustedPicture(file);
  }
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(taken.bytes.data()),
                                             static_cast<qsizetype>(taken.bytes.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  auto image = std::make_shared<QImage>(reader.read());
  if (image->isNull()) throw EPortalFailure(PortalProblem::Unreadable);
  if (image->format() != QImage::Format_RGB32)
    *image = image->convertToFormat(QImage::Format_RGB32);
  if (image->isNull()) throw EOutOfResources();
  // Qt's RGB32 is the 0xffRRGGBB word of our 32-bit format: wrapped as it is.
  return Bitmap::Wrap(image->width(), image->height(), PixelFormat::Xrgb32(), image->bits(),
                      static_cast<std::size_t>(image->bytesPerLine()), image);
}

}  // namespace velnor

#include "PortalScreenSource.moc"
