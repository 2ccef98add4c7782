// The quick row feed (the bitmap's own rows, or one converted row at a time)
// must give the very same file as converting the whole image to 24-bit
// device-independent rows and reordering each row to red, green, blue.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/ByteStream.h"
#include "image/Bitmap.h"
#include "writers/jpeg/EncodeJpegData.h"
#include "writers/jpeg/JpegTestSupport.h"

namespace velnor {
namespace {

struct FormatCase {
  const char* name;
  PixelFormat format;
};

struct SizeCase {
  int width;
  int height;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

std::vector<RgbQuad> GreyRamp() {
  std::vector<RgbQuad> table(256);
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto v = static_cast<std::uint8_t>(i);
    table[i] = {v, static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(v ^ 0x5A), 0};
  }
  return table;
}

const FormatCase kFormats[] = {
    {"Xrgb32", PixelFormat::Xrgb32()},
    {"Bgr24", PixelFormat::Bgr24()},
    {"Rgb565", PixelFormat::Rgb565()},
    {"Rgb555", PixelFormat::Rgb555()},
    {"Xrgb32BigEndian", {32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, true}},
    {"Indexed8", PixelFormat::Indexed(8)},
};

// Odd widths, rows that need padding, single rows and columns, and sizes
// that are not multiples of the 16-pixel blocks the library works in.
const SizeCase kSizes[] = {{1, 1}, {7, 1}, {1, 9}, {33, 17}, {64, 48}, {101, 35}};

class RowFeedTest : public ::testing::TestWithParam<std::tuple<FormatCase, SizeCase, bool>> {};

TEST_P(RowFeedTest, QuickFeedGivesTheSameFileAsDibRows) {
  const auto& [formatCase, size, progressive] = GetParam();
  Bitmap bitmap(size.width, size.height, formatCase.format,
                formatCase.format.bitsPerPixel == 8 ? GreyRamp() : std::vector<RgbQuad>{});
  test::FillNoise(bitmap, static_cast<unsigned>(size.width * 131 + size.height));

  MemoryStream quick;
  MemoryStream reference;
  EncodeJpegData(&bitmap, 90, progressive, quick, JpegRowFeed::Native);
  EncodeJpegData(&bitmap, 90, progressive, reference, JpegRowFeed::DibRows);

  ASSERT_GT(reference.Size(), 0u);
  EXPECT_TRUE(quick.Bytes() == reference.Bytes());
}

std::string RowFeedCaseName(const ::testing::TestParamInfo<RowFeedTest::ParamType>& param) {
  const auto& [formatCase, size, progressive] = param.param;
  return std::string(formatCase.name) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height) + (progressive ? "_Progressive" : "_Baseline");
}

INSTANTIATE_TEST_SUITE_P(FormatsAndSizes, RowFeedTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kSizes), ::testing::Bool()),
                         RowFeedCaseName);

}  // namespace
}  // namespace velnor
