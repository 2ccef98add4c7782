#include "support/DesktopFixture.h"

#include <QImage>

#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

namespace velnor::bench {

namespace {

const QImage& FixtureImage() {
  static const QImage image = [] {
    QImage loaded(QString::fromStdString(DesktopFixturePath()));
    if (loaded.isNull()) throw std::runtime_error("cannot read " + DesktopFixturePath());
    return loaded.convertToFormat(QImage::Format_RGB32);
  }();
  return image;
}

}  // namespace

std::string DesktopFixturePath() { return VELNOR_BENCH_FIXTURE; }

Bitmap DesktopBitmap(int width, int height) {
  static std::map<std::pair<int, int>, Bitmap> made;
  auto found = made.find({width, height});
  if (found != made.end()) return found->second;

  QImage image = FixtureImage();
  if (image.width() != width || image.height() != height) {
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
  }
  // QImage's RGB32 is 0xffRRGGBB words in the machine's order, which on a
  // little-endian machine is the XRGB layout a 24-bit X display hands us.
  Bitmap bitmap(width, height, PixelFormat::Xrgb32());
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) std::memcpy(bitmap.Row(y), image.constScanLine(y), rowBytes);
  made.emplace(std::make_pair(width, height), bitmap);
  return bitmap;
}

}  // namespace velnor::bench
