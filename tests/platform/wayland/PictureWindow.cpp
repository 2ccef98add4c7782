// velnor-picture-window PICTURE: a full-screen window that shows the picture
// at its own size from the top left corner, on black, until it is ended:
// something known on a screen that has no desktop background of its own.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class PictureWindow final : public QRasterWindow {
 public:
  explicit PictureWindow(QImage picture) : picture_(std::move(picture)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
    painter.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
    return 2;
  }
  QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  PictureWindow window(std::move(picture));
  window.showFullScreen();
  return QGuiApplication::exec();
}
