#include "writers/jpeg/JpegRowSource.h"

namespace velnor {

JpegRowSource::JpegRowSource(const Bitmap& bitmap, JpegRowFeed feed)
    : bitmap_(bitmap), mode_(Mode::RowByRow), colorSpace_(JCS_EXT_BGR), components_(3) {
  if (feed == JpegRowFeed::DibRows) {
    mode_ = Mode::WholeImage;
    colorSpace_ = JCS_RGB;
  } else if (bitmap.Format() == PixelFormat::Xrgb32()) {
    // Blue, green, red, unused in memory: the screen's usual layout, read by
    // the library without any copy.
    mode_ = Mode::OwnRows;
    colorSpace_ = JCS_EXT_BGRX;
    components_ = 4;
  } else if (bitmap.Format() == PixelFormat::Bgr24()) {
    mode_ = Mode::OwnRows;
  }
}

void JpegRowSource::Prepare() {
  switch (mode_) {
    case Mode::OwnRows:
      break;
    case Mode::RowByRow:
      row_.resize(DibStride(bitmap_.Width(), 24));
      break;
    case Mode::WholeImage:
      dib_ = bitmap_.ReadDibRows(24);
      row_.resize(static_cast<std::size_t>(bitmap_.Width()) * 3);
      break;
  }
}

JSAMPROW JpegRowSource::Row(int y) {
  switch (mode_) {
    case Mode::OwnRows:
      // The library only reads input rows; its row type just is not const.
      return const_cast<JSAMPROW>(bitmap_.Row(y));
    case Mode::RowByRow:
      bitmap_.ReadDibRow(y, 24, row_.data());
      return row_.data();
    case Mode::WholeImage: {
      // The device-independent rows run bottom up, blue, green, red.
      const std::uint8_t* in =
          dib_.pixels.data() + static_cast<std::size_t>(dib_.height - 1 - y) * dib_.stride;
      std::uint8_t* out = row_.data();
      for (std::size_t i = 0; i < row_.size(); i += 3) {
        out[i] = in[i + 2];
        out[i + 1] = in[i + 1];
        out[i + 2] = in[i];
      }
      return out;
    }
  }
  return nullptr;
}

}  // namespace velnor
