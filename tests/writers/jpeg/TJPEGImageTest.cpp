// The JPEG file as a whole: its markers, what independent decoders make of
// it, when it is encoded, and how failures are reported.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "common/ByteStream.h"
#include "common/Errors.h"
#include "image/Bitmap.h"
#include "support/FileSizeLimit.h"
#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"
#include "writers/jpeg/EJPEG.h"
#include "writers/jpeg/JpegTestSupport.h"
#include "writers/jpeg/TJPEGImage.h"

namespace velnor {
namespace {

using test::JpegSegment;

// Settings are set after AssignBitmap but before the first write; the test of encoding once per
// assignment shows that this is when they still count.
std::vector<std::uint8_t> Encode(const Bitmap& bitmap, std::uint8_t quality, bool progressive) {
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.Quality = quality;
  jpeg.ProgressiveEncoding = progressive;
  MemoryStream out;
  jpeg.WriteToStream(out);
  return out.Bytes();
}

// A broken marker structure is recorded as a non-fatal failure and yields an empty list. The
// callers' size checks or null Find results then stop the test instead of it reading a nullopt.
std::vector<JpegSegment> Segments(const std::vector<std::uint8_t>& file) {
  auto segments = test::ReadJpegSegments(file);
  EXPECT_TRUE(segments.has_value()) << "broken marker structure";
  return segments.value_or(std::vector<JpegSegment>{});
}

// Counts the segments whose marker passes the predicate. The tests use it for marker ranges such
// as the SOFn family.
int Count(const std::vector<JpegSegment>& segments,
          const std::function<bool(std::uint8_t)>& which) {
  int n = 0;
  for (const auto& s : segments) n += which(s.marker) ? 1 : 0;
  return n;
}

// Returns the first segment with that marker as a pointer into the vector, so it stays valid only
// while the vector lives; returns null when no segment has the marker.
const JpegSegment* Find(const std::vector<JpegSegment>& segments, std::uint8_t marker) {
  for (const auto& s : segments)
    if (s.marker == marker) return &s;
  return nullptr;
}

// The text of the error `action` raised, or "" when it raised none.
std::string ErrorText(const std::function<void()>& action) {
  // Only VelnorError is turned into text; any other exception leaves the lambda and fails the
  // test.
  try {
    action();
  } catch (const VelnorError& error) {
    return error.what();
  }
  return "";
}

// 37 x 23 is a multiple of neither 8 nor 16, so the frame header has to carry the real size rather
// than a padded one.
TEST(JpegFileTest, ProgressiveFileHasTheExpectedMarkers) {
  Bitmap bitmap = test::QuadrantBitmap(37, 23, PixelFormat::Xrgb32());
  std::vector<JpegSegment> segments = Segments(Encode(bitmap, 90, true));
  // SOI, APP0, at least one more segment and EOI, so that index 1 and the last element are
  // meaningful.
  ASSERT_GE(segments.size(), 4u);

  EXPECT_EQ(segments.front().marker, 0xD8);  // SOI
  EXPECT_EQ(segments.back().marker, 0xD9);   // EOI

  ASSERT_EQ(segments[1].marker, 0xE0);  // JFIF APP0 right after SOI
  const std::vector<std::uint8_t> jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  EXPECT_EQ(segments[1].payload, jfif) << "version 1.01, unit 0, density 1x1, no thumbnail";

  const JpegSegment* frame = Find(segments, 0xC2);  // SOF2
  ASSERT_NE(frame, nullptr);
  // Precision 8, then height 23 and width 37 as big-endian 16-bit values (height first), then
  // three components.
  const std::vector<std::uint8_t> header = {8, 0, 23, 0, 37, 3};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), frame->payload.begin()));
  // The six header bytes plus three bytes (identifier, sampling, table) for each of the three
  // components.
  ASSERT_EQ(frame->payload.size(), 6u + 3 * 3);
  // Identifier and sampling of Y, Cb, Cr.
  EXPECT_EQ(frame->payload[6], 1);
  // 0x22 samples Y twice horizontally and twice vertically, while 0x11 for Cb and Cr gives 4:2:0
  // chroma subsampling.
  EXPECT_EQ(frame->payload[7], 0x22);
  EXPECT_EQ(frame->payload[9], 2);
  EXPECT_EQ(frame->payload[10], 0x11);
  EXPECT_EQ(frame->payload[12], 3);
  EXPECT_EQ(frame->payload[13], 0x11);

  EXPECT_EQ(Count(segments,
                  [](std::uint8_t m) {
                    // C0 to CF are frame markers except C4 (Huffman tables), C8 (reserved) and CC
                    // (arithmetic conditioning).
                    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
                  }),
            1)
      << "one frame, the progressive one";
  // Progressive files spread the coefficients over several SOS segments; a baseline file would
  // have one.
  EXPECT_GT(Count(segments, [](std::uint8_t m) { return m == 0xDA; }), 1) << "several scans";
  // DD defines a restart interval and D0 to D7 are the restart markers that ReadJpegSegments also
  // reports from inside scans.
  EXPECT_EQ(Count(segments, [](std::uint8_t m) { return m == 0xDD || (m >= 0xD0 && m <= 0xD7); }),
            0)
      << "no restart interval or markers";
  EXPECT_EQ(Find(segments, 0xFE), nullptr) << "no comment";
  EXPECT_EQ(Find(segments, 0xEE), nullptr) << "no Adobe segment";
  EXPECT_NE(Find(segments, 0xDB), nullptr) << "quantisation tables";
  // Exactly one SOI and one EOI, so no second image or stray end marker is in the file.
  EXPECT_EQ(Count(segments, [](std::uint8_t m) { return m == 0xD8 || m == 0xD9; }), 2);

  // Without the progressive flag the same image is a baseline file.
  std::vector<JpegSegment> baseline = Segments(Encode(bitmap, 90, false));
  EXPECT_NE(Find(baseline, 0xC0), nullptr);
  EXPECT_EQ(Find(baseline, 0xC2), nullptr);
}

TEST(JpegFileTest, QualityReachesTheQuantisationTables) {
  Bitmap bitmap = test::QuadrantBitmap(32, 16, PixelFormat::Xrgb32());

  // At quality 100 the library's scaling brings every quantisation entry down to 1.
  std::vector<JpegSegment> best = Segments(Encode(bitmap, 100, true));
  int tables = 0;
  for (const auto& s : best) {
    if (s.marker != 0xDB) continue;
    // Each table: precision/identifier byte, then 64 eight-bit entries.
    ASSERT_EQ(s.payload.size() % 65, 0u);
    for (std::size_t t = 0; t < s.payload.size(); t += 65) {
      ++tables;
      EXPECT_EQ(s.payload[t] >> 4, 0) << "8-bit entries";
      for (std::size_t i = 1; i <= 64; ++i) ASSERT_EQ(s.payload[t + i], 1) << "entry " << i;
    }
  }
  // One table for luminance and one for chrominance, whether they arrive in one DQT segment or in
  // two.
  EXPECT_EQ(tables, 2);

  // The library treats quality 0 as 1.
  EXPECT_EQ(Encode(bitmap, 0, true), Encode(bitmap, 1, true));
  // Makes sure quality reaches the encoder at all; without it the equality above would also hold
  // for an ignored setting.
  EXPECT_NE(Encode(bitmap, 1, true), Encode(bitmap, 50, true));
}

// cjpeg is the library's own front end: given the same pixels and the same
// choices (float DCT, quality, simple progression) it must write the same
// file, which pins every setting the encoder hands the library.
TEST(JpegFileTest, SameFileAsTheLibrarysOwnEncoder) {
  // Skips the test where cjpeg is not available.
  VELNOR_LINUX_ONLY("cjpeg makes the reference file");
  struct Case {
    std::uint8_t quality;
    bool progressive;
    const char* options;
  };
  // Each case pairs the encoder's settings with the cjpeg options that must reproduce them. Since
  // -baseline clamps quantisation entries to 8 bits even at low quality, the quality 5 progressive
  // case shows that the encoder clamps them too.
  const Case cases[] = {{90, true, "-quality 90 -progressive"},
                        {100, true, "-quality 100 -progressive"},
                        {5, true, "-quality 5 -baseline -progressive"},
                        {75, false, "-quality 75 -baseline"}};
  // 45 x 29 noise has no flat areas and its edges are not block multiples, so any difference in
  // padding or tables changes the bytes.
  Bitmap bitmap(45, 29, PixelFormat::Xrgb32());
  test::FillNoise(bitmap, 3);
  test::TempDir dir;
  std::string ppm = dir.File("source.ppm");
  std::vector<std::uint8_t> pixels;
  // Binary PPM header: magic, width and height, and the maximum sample value.
  std::string header = "P6\n45 29\n255\n";
  pixels.assign(header.begin(), header.end());
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Four bytes per Xrgb32 pixel. Taking bytes 2, 1, 0 reorders the stored pixel into the red,
      // green, blue order that PPM wants.
      const std::uint8_t* p = bitmap.Row(y) + std::ptrdiff_t{4} * x;
      pixels.insert(pixels.end(), {p[2], p[1], p[0]});
    }
  test::WriteBytes(ppm, pixels);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // The same path serves every case, and cjpeg overwrites it each time.
    std::string reference = dir.File("reference.jpg");
    ASSERT_EQ(test::RunCommand(std::string("cjpeg -dct float ") + c.options + " -outfile " +
                               test::ShellQuote(reference) + " " + test::ShellQuote(ppm)),
              0);
    // == inside EXPECT_TRUE reports a mismatch without printing both whole files.
    EXPECT_TRUE(Encode(bitmap, c.quality, c.progressive) == test::ReadFileBytes(reference));
  }
}

// The name becomes the suffix of each instantiated test's name.
struct DecodeCase {
  const char* name;
  PixelFormat format;
  int width;
  int height;
};

class JpegDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Both decoders see the quadrants where they were: rows not flipped, red and
// blue not swapped, one-row and one-column images included.
TEST_P(JpegDecodeTest, DecodersSeeTheSourceImage) {
  VELNOR_LINUX_ONLY("djpeg and Pillow judge the pixels");
  const DecodeCase& c = GetParam();
  Bitmap bitmap = test::QuadrantBitmap(c.width, c.height, c.format);
  test::TempDir dir;
  std::string path = dir.File("shot.jpg");
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.ProgressiveEncoding = true;
  // WriteToFile rather than the in-memory helper, so the file path is exercised as well.
  jpeg.WriteToFile(path);

  auto djpeg = test::DecodeWithDjpeg(path);
  auto pillow = test::DecodeWithPillow(path);
  ASSERT_TRUE(djpeg.has_value());
  ASSERT_TRUE(pillow.has_value());
  EXPECT_EQ(pillow->format, "JPEG");
  ASSERT_EQ(djpeg->width, c.width);
  ASSERT_EQ(djpeg->height, c.height);
  ASSERT_EQ(pillow->width, c.width);
  ASSERT_EQ(pillow->height, c.height);

  // What the source shows in 24 bits (a 16-bit source has fewer levels).
  std::vector<std::uint8_t> dibRow(DibStride(c.width, 24));
  auto source = [&](int x, int y) {
    // The expected colour is read back from the bitmap as 24 bits. For Rgb565 this gives the
    // reduced levels the source really holds, not the full colour the quadrant asked for.
    bitmap.ReadDibRow(y, 24, dibRow.data());
    const std::uint8_t* p = dibRow.data() + std::ptrdiff_t{3} * x;
    // A 24-bit DIB row stores blue first, so byte 2 is red and byte 0 is blue.
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  };
  // Sample away from the quadrant borders, where JPEG blurs the colours.
  const int xs[] = {c.width / 8, c.width - 1 - c.width / 8};
  const int ys[] = {c.height / 8, c.height - 1 - c.height / 8};
  for (int y : ys) {
    for (int x : xs) {
      // A tolerance of 12 per channel allows for JPEG loss at quality 90 but not for a swapped
      // channel or a flipped row.
      std::uint32_t expected = source(x, y);
      EXPECT_LE(test::ChannelDistance(djpeg->At(x, y), expected), 12)
          << "djpeg at " << x << "," << y << ": " << std::hex << djpeg->At(x, y) << " vs "
          << expected;
      EXPECT_LE(test::ChannelDistance(pillow->At(x, y), expected), 12)
          << "Pillow at " << x << "," << y << ": " << std::hex << pillow->At(x, y) << " vs "
          << expected;
    }
  }
}

// Gives instance names such as Xrgb32_OneRow.
std::string DecodeCaseName(const ::testing::TestParamInfo<DecodeCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, JpegDecodeTest,
    ::testing::Values(DecodeCase{"Xrgb32_48x32", PixelFormat::Xrgb32(), 48, 32},
                      DecodeCase{"Bgr24_48x32", PixelFormat::Bgr24(), 48, 32},
                      DecodeCase{"Rgb565_48x32", PixelFormat::Rgb565(), 48, 32},
                      DecodeCase{"Xrgb32_OneRow", PixelFormat::Xrgb32(), 50, 1},
                      DecodeCase{"Rgb565_OneRow", PixelFormat::Rgb565(), 51, 1},
                      DecodeCase{"Xrgb32_OneColumn", PixelFormat::Xrgb32(), 1, 40}),
    DecodeCaseName);

TEST(JpegFileTest, PureRedDecodesRed) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  for (const PixelFormat& format :
       {PixelFormat::Xrgb32(), PixelFormat::Bgr24(), PixelFormat::Rgb565()}) {
    // The trace names the pixel depth of a failing round.
    SCOPED_TRACE(format.bitsPerPixel);
    Bitmap bitmap(16, 16, format);
    test::FillRgb(bitmap, 0xFF0000);
    test::TempDir dir;
    std::string path = dir.File("red.jpg");
    TJPEGImage jpeg;
    jpeg.AssignBitmap(bitmap);
    jpeg.WriteToFile(path);
    auto decoded = test::DecodeWithPillow(path);
    ASSERT_TRUE(decoded.has_value());
    // Samples a 4 x 4 grid at 0, 5, 10 and 15 in each direction.
    for (int y = 0; y < 16; y += 5)
      for (int x = 0; x < 16; x += 5)
        EXPECT_LE(test::ChannelDistance(decoded->At(x, y), 0xFF0000), 12);
  }
}

// Counts the writes it receives.
class CountingStream final : public ByteStream {
 public:
  // Counts every call, then hands the bytes to the inner MemoryStream, so that inner ends up
  // holding the whole file.
  void Write(const void* data, std::size_t size) override {
    ++writes;
    inner.Write(data, size);
  }
  int writes = 0;
  MemoryStream inner;
};

TEST(JpegImageTest, EncodesOncePerAssignmentAndLeavesTheBitmapAlone) {
  Bitmap bitmap = test::QuadrantBitmap(40, 30, PixelFormat::Xrgb32());
  // The noise overwrites the quadrants, including the fourth byte of each Xrgb32 pixel, so the
  // byte-exact snapshot below would notice a change even to those bytes.
  test::FillNoise(bitmap, 7);  // unused bytes of the pixels too
  const std::vector<std::uint8_t> pixels = test::RawPixels(bitmap);

  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.ProgressiveEncoding = true;
  CountingStream first;
  jpeg.WriteToStream(first);
  // The encoded file reaches the stream in a single Write call.
  EXPECT_EQ(first.writes, 1) << "the whole file in one write";
  ASSERT_GT(first.inner.Size(), 0u);

  // Settings changed after the encoding do not reach this assignment.
  jpeg.Quality = 10;
  jpeg.ProgressiveEncoding = false;
  MemoryStream second;
  jpeg.WriteToStream(second);
  EXPECT_EQ(second.Bytes(), first.inner.Bytes());
  test::TempDir dir;
  // Writing to a file uses the same stored bytes as writing to a stream.
  jpeg.WriteToFile(dir.File("again.jpg"));
  EXPECT_EQ(test::ReadFileBytes(dir.File("again.jpg")), first.inner.Bytes());

  // A new assignment encodes anew, with the settings of that moment.
  jpeg.AssignBitmap(bitmap);
  MemoryStream third;
  jpeg.WriteToStream(third);
  EXPECT_EQ(third.Bytes(), Encode(bitmap, 10, false));
  EXPECT_NE(third.Bytes(), first.inner.Bytes());

  // Neither encoding nor writing touched the source pixels.
  EXPECT_EQ(test::RawPixels(bitmap), pixels);
}

TEST(JpegImageTest, FileHoldsExactlyTheEncodedBytes) {
  test::TempDir dir;
  std::string path = dir.File("shot.jpg");
  // 200000 bytes is far more than a 24 x 24 JPEG, so any old tail left past the new end would
  // show.
  const std::vector<std::uint8_t> oldFile(200000, 0xAB);

  Bitmap bitmap = test::QuadrantBitmap(24, 24, PixelFormat::Xrgb32());
  test::WriteBytes(path, oldFile);
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.ProgressiveEncoding = true;
  jpeg.WriteToFile(path);
  // Quality was never set here, so matching the helper's quality 90 shows that 90 is the object's
  // default.
  EXPECT_EQ(test::ReadFileBytes(path), Encode(bitmap, 90, true))
      << "nothing of the old file is left";

  // An image without pixels, or none at all, gives an empty file.
  for (auto [width, height] : {std::pair{0, 0}, {0, 5}, {5, 0}}) {
    test::WriteBytes(path, oldFile);
    TJPEGImage empty;
    empty.AssignBitmap(Bitmap(width, height, PixelFormat::Xrgb32()));
    empty.WriteToFile(path);
    // file_size would throw if the file were missing, so this also checks that the empty file
    // exists.
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << width << "x" << height;
  }
  test::WriteBytes(path, oldFile);
  TJPEGImage unassigned;
  // Even without any AssignBitmap call, writing still replaces the old file with an empty one.
  unassigned.WriteToFile(path);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(JpegErrorTest, MissingFolderFailsBeforeAnyEncoding) {
  test::TempDir dir;
  std::string path = (dir.Path() / "no-such-folder" / "shot.jpg").string();
  // Too wide for the library: had it been encoded, the library error would show.
  TJPEGImage jpeg;
  // Encoding this would raise the library's size error, so seeing the create error instead proves
  // the file is opened before encoding starts.
  jpeg.AssignBitmap(Bitmap(JPEG_MAX_DIMENSION + 1, 1, PixelFormat::Xrgb32()));
  // The message is the file-creation error with the full path embedded.
  EXPECT_EQ(ErrorText([&] { jpeg.WriteToFile(path); }), "ファイル " + path + " を作成できません");
  // Writing does not create missing folders.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no-such-folder"));
  // The failed write left no encoded data stored in the object.
  EXPECT_FALSE(jpeg.Data().HasStream());
}

// The disk fills up halfway through the file: a write error, and the file
// that had the name is untouched.
TEST(JpegErrorTest, FullDiskIsReported) {
  // Skips the test on platforms without the file size limit.
  VELNOR_LINUX_ONLY("a limit on the file size");
  test::TempDir dir;
  const std::string path = dir.File("old.jpg");
  const std::vector<std::uint8_t> old(3000, 0xAB);
  test::WriteBytes(path, old);
  TJPEGImage jpeg;
  jpeg.AssignBitmap(test::QuadrantBitmap(16, 16, PixelFormat::Xrgb32()));
  // A 100-byte limit stops the write partway through a 16 x 16 file, and the failure surfaces as
  // the stream write error message.
  EXPECT_EQ(test::ErrorUnderFileSizeLimit(100, [&] { jpeg.WriteToFile(path); }),
            "ストリームへの書き込みエラー");
  // The old contents survive and the directory holds one entry, so the data went to another file,
  // and that file was removed on failure.
  EXPECT_EQ(test::ReadFileBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(JpegErrorTest, LibraryErrorsBecomeEjpegAndLeaveNoFile) {
  // The library's error code appears as a number in the text of the EJPEG message.
  const std::string expected = "JPEG エラー #" + std::to_string(JERR_IMAGE_TOO_BIG);
  for (auto [width, height] :
       {std::pair{int{JPEG_MAX_DIMENSION} + 1, 1}, {1, int{JPEG_MAX_DIMENSION} + 1}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    test::TempDir dir;
    std::string path = dir.File("huge.jpg");
    TJPEGImage jpeg;
    jpeg.AssignBitmap(Bitmap(width, height, PixelFormat::Xrgb32()));
    jpeg.ProgressiveEncoding = true;

    EXPECT_EQ(ErrorText([&] { jpeg.WriteToFile(path); }), expected);
    // An empty directory: neither the target nor any other file survives the failure.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A failed encoding leaves no half-made file behind to be written later.
    MemoryStream retry;
    EXPECT_THROW(jpeg.WriteToStream(retry), EJPEG);
    // Whether the failure is remembered or the image is encoded and fails again, the stream
    // receives no bytes.
    EXPECT_EQ(retry.Size(), 0u);
  }
}

}  // namespace
}  // namespace velnor
