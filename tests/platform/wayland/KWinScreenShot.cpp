// velnor-kwin-screenshot OUT.png: the active screen as KWin itself captures
// it (its ScreenShot2 interface on the session bus, without the pointer),
// written as a PNG file. The Wayland tests take their reference pictures
// with it, and the benchmark compares the program against it.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The picture's bytes as KWin writes them into the pipe, up to its end.
bool ReadAll(int fd, QByteArray& data) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.append(buffer, got);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return 1;
  // Read while the call is under way: KWin may write the whole picture
  // before it replies, more than the pipe holds.
  QByteArray data;
  bool read_all = false;
  std::thread reader([&] { read_all = ReadAll(ends[0], data); });
  QVariantMap results;
  {
    QVariantMap options;
    options.insert(QStringLiteral("include-cursor"), false);
    options.insert(QStringLiteral("native-resolution"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureActiveScreen"));
    call << options << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    close(ends[1]);
    const QDBusReply<QVariantMap> reply = QDBusConnection::sessionBus().call(call);
    if (!reply.isValid()) {
      std::fprintf(stderr, "ScreenShot2: %s\n", qPrintable(reply.error().message()));
      std::_Exit(1);  // the reader still waits for the pipe's end
    }
    results = reply.value();
  }  // the message's copies of the write end are gone: the pipe ends with KWin's
  reader.join();
  close(ends[0]);
  const int width = results.value(QStringLiteral("width")).toInt();
  const int height = results.value(QStringLiteral("height")).toInt();
  const qsizetype stride = results.value(QStringLiteral("stride")).toLongLong();
  const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
  if (!read_all || width <= 0 || height <= 0 || stride < 4 * qsizetype{width} ||
      data.size() < stride * height) {
    std::fprintf(stderr, "ScreenShot2 gave %lld bytes for %dx%d\n",
                 static_cast<long long>(data.size()), width, height);
    return 1;
  }
  const QImage image(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                     format);
  if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
