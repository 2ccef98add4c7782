/*
 * Checks the BMP writer from outside. Each test fills a Bitmap, writes it with WriteBmpFile into a
 * TempDir, and reads the bytes back. It checks header fields at fixed offsets with U16At and
 * U32At. On Linux it also has Pillow decode the file and compares every pixel with what was drawn.
 * The tests cover every truecolour and indexed depth, row padding and bottom-up row order, headers
 * worked out byte by byte, replaced and emptied files, and the program's error texts; a last test
 * demands that WriteBmpFileInPlace give byte for byte the same file as WriteBmpFile.
 */
#include "writers/bmp/WriteBmpFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"

namespace velnor {
namespace {

using test::DecodeWithPillow;
using test::ReadFileBytes;
using test::TempDir;

// Reads a little-endian 32-bit header field: the loop starts at the highest byte and shifts each
// lower one in, so the bytes 36 00 00 00 give 54.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

// Little-endian 16-bit field, widened to 32 bits so it compares against the same casts as U32At
// results.
std::uint32_t U16At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8);
}

// Returns the text of a VelnorError that the action throws, or "(no error)" when it returns
// normally, so an expectation on the text also fails when nothing is thrown; other exception types
// pass through.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const VelnorError& error) {
    return error.what();
  }
  return "(no error)";
}

// Channel values of the asymmetric test picture at full 8-bit scale: every
// pixel differs, red never equals blue, and the top-right corner is pure red.
struct Rgb {
  std::uint32_t r, g, b;
};
// For the 6 by 5 picture, red runs from 20 to 195, green from 10 to 190 and blue from 230 down to
// 60, all inside 8 bits; forcing (5,0) to 255, 0, 0 makes a mirrored or channel-swapped file show
// there.
Rgb PictureColour(int x, int y, int width) {
  if (x == width - 1 && y == 0) return {255, 0, 0};
  return {static_cast<std::uint32_t>(20 + 35 * x), static_cast<std::uint32_t>(10 + 45 * y),
          static_cast<std::uint32_t>(230 - 30 * x - 5 * y)};
}

// Writes one truecolour pixel as the display would store it, channels given
// at 8 bits and cut to each mask's width.
void PutPixel(Bitmap& bitmap, int x, int y, Rgb colour) {
  const PixelFormat& f = bitmap.Format();
  // Cuts or widens an 8-bit channel to the mask's bit count, then moves it to the mask's lowest
  // bit: a 5-bit mask turns 200 into 200 >> 3 = 25, and a 10-bit mask turns it into 200 << 2 =
  // 800, whose top eight bits are again 200.
  auto place = [](std::uint32_t value, std::uint32_t mask) {
    const int width = std::popcount(mask);
    const std::uint32_t cut = width >= 8 ? value << (width - 8) : value >> (8 - width);
    return cut << std::countr_zero(mask);
  };
  const std::uint32_t raw =
      place(colour.r, f.redMask) | place(colour.g, f.greenMask) | place(colour.b, f.blueMask);
  // Only whole-byte depths are handled; the bytes of raw go out lowest first, or highest first for
  // a big-endian format.
  const int bytes = f.bitsPerPixel / 8;
  std::uint8_t* p = bitmap.Row(y) + static_cast<std::size_t>(x * bytes);
  for (int i = 0; i < bytes; ++i) {
    p[i] = static_cast<std::uint8_t>(raw >> (8 * (f.bigEndian ? bytes - 1 - i : i)));
  }
}

// One truecolour layout and the bit count that the file header must carry for it.
struct DepthCase {
  const char* name;
  PixelFormat format;
  int fileDepth;
};

TEST(WriteBmpFile, PillowReadsEveryTruecolourDepthExactly) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  // Same masks as Xrgb32 but stored highest byte first; the file must still come out at 32 bits
  // and decode to the same colours.
  PixelFormat bigEndian = PixelFormat::Xrgb32();
  bigEndian.bigEndian = true;
  const std::vector<DepthCase> cases = {
      {"xrgb32", PixelFormat::Xrgb32(), 32},           {"xrgb32 big-endian", bigEndian, 32},
      {"xrgb2101010", PixelFormat::Xrgb2101010(), 32}, {"bgr24", PixelFormat::Bgr24(), 24},
      {"rgb565", PixelFormat::Rgb565(), 16},           {"rgb555", PixelFormat::Rgb555(), 16},
  };
  TempDir dir;
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 6;
    const int height = 5;
    Bitmap bitmap(width, height, c.format);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) PutPixel(bitmap, x, y, PictureColour(x, y, width));
    }
    const std::string path = dir.File("shot.bmp");
    WriteBmpFile(bitmap, path);
    const auto bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 54u);
    // Offset 28 is the bit count and offset 30 the compression field, where 0 means plain rows
    // with no masks, even for 5-6-5 and 10-bit input.
    EXPECT_EQ(U16At(bytes, 28), static_cast<std::uint32_t>(c.fileDepth));
    EXPECT_EQ(U32At(bytes, 30), 0u);
    const auto image = DecodeWithPillow(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb want = PictureColour(x, y, width);
        const std::uint32_t got = image->At(x, y);
        const std::uint32_t r = got >> 16, g = (got >> 8) & 0xFF, b = got & 0xFF;
        // At 24 and 32 bits each pixel must come back exactly; 10-bit channels hold the 8-bit
        // value in their top bits, so nothing is lost.
        if (c.fileDepth == 16) {
          // Five bits a channel in the file; Pillow widens them its own way,
          // so compare at five bits.
          auto five = [](std::uint32_t v) { return (v * 31 + 127) / 255; };
          // five rounds Pillow's 8-bit value to the nearest of 32 levels, so any widening that
          // keeps the five bits passes; for red 55 the file holds 55 >> 3 = 6.
          EXPECT_EQ(five(r), want.r >> 3) << x << "," << y;
          EXPECT_EQ(five(g), want.g >> 3) << x << "," << y;
          EXPECT_EQ(five(b), want.b >> 3) << x << "," << y;
        } else {
          EXPECT_EQ(got, (want.r << 16) | (want.g << 8) | want.b) << x << "," << y;
        }
      }
    }
  }
}

TEST(WriteBmpFile, PillowReadsIndexedDepthsWithTheirTables) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  TempDir dir;
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    // A full table of 2, 16 or 256 entries, one for each possible index.
    const int entries = 1 << bits;
    std::vector<RgbQuad> table;
    for (int i = 0; i < entries; ++i) {
      // Distinct colours with red != blue; 1 bit keeps black and white.
      const auto v = static_cast<std::uint8_t>(bits == 1 ? 255 * i : (i * 37 + 11) % 256);
      // The 1-bit table is black then white; the others hold v, 255 - v and v / 2 in the first
      // three members and a zero fourth.
      table.push_back(bits == 1 ? RgbQuad{v, v, v, 0}
                                : RgbQuad{v, static_cast<std::uint8_t>(255 - v),
                                          static_cast<std::uint8_t>(v / 2), 0});
    }
    const int width = 7;  // odd: the last byte of 1- and 4-bit rows is partly used
    const int height = 5;
    Bitmap bitmap(width, height, PixelFormat::Indexed(bits), table);
    // At 1 bit the top-right pixel is index 1 and the others follow (x + 2y) % 3; deeper tables
    // take the pixel's raster number modulo the entry count, so 4 bits cycle through all 16
    // entries and 8 bits use indices 0 to 34.
    auto indexAt = [&](int x, int y) {
      return bits == 1 ? ((x == width - 1 && y == 0) ? 1 : (x + 2 * y) % 3 == 0)
                       : (x + width * y) % entries;
    };
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = bitmap.Row(y);
      for (int x = 0; x < width; ++x) {
        const auto index = static_cast<std::uint32_t>(indexAt(x, y));
        const auto ux = static_cast<std::size_t>(x);
        if (bits == 8) row[ux] = static_cast<std::uint8_t>(index);
        // At 4 bits an even x fills the high nibble and an odd x the low one; each write masks out
        // only its own nibble, so the neighbour already written stays.
        if (bits == 4)
          row[ux / 2] = static_cast<std::uint8_t>(
              (ux % 2) ? ((row[ux / 2] & 0xF0u) | index) : ((row[ux / 2] & 0x0Fu) | (index << 4)));
        // At 1 bit the leftmost pixel is the byte's top bit: x = 9 clears and sets bit 6 of byte
        // 1.
        if (bits == 1)
          row[ux / 8] = static_cast<std::uint8_t>((row[ux / 8] & ~(0x80u >> (ux % 8))) |
                                                  (index << (7 - ux % 8)));
      }
    }
    const std::string path = dir.File("indexed.bmp");
    WriteBmpFile(bitmap, path);
    const auto bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 54u + 4u * static_cast<std::size_t>(entries));
    // Offset 46 is the header's colour count, which must name every table entry.
    EXPECT_EQ(U32At(bytes, 46), static_cast<std::uint32_t>(entries));
    const auto image = DecodeWithPillow(path);
    ASSERT_TRUE(image.has_value());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const RgbQuad& q = table[static_cast<std::size_t>(indexAt(x, y))];
        // Pillow maps each index through the written table, so a wrong entry order or wrong bit
        // packing shows up as a colour mismatch.
        EXPECT_EQ(image->At(x, y),
                  (std::uint32_t{q.red} << 16) | (std::uint32_t{q.green} << 8) | q.blue)
            << x << "," << y;
      }
    }
  }
}

// Stride errors show at widths that need padding and in single rows or
// columns; a black and white pattern whose last column is white shows rows
// that start in the wrong place.
TEST(WriteBmpFile, SizesAndPaddingAtEveryDepth) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  struct SizeCase {
    PixelFormat format;
    int width, height;
  };
  // Widths that leave rows short of a 4-byte boundary, single rows and single columns, at every
  // depth.
  const SizeCase cases[] = {
      {PixelFormat::Indexed(1), 1, 1}, {PixelFormat::Indexed(1), 33, 3},
      {PixelFormat::Indexed(4), 1, 6}, {PixelFormat::Indexed(4), 9, 2},
      {PixelFormat::Indexed(8), 6, 1}, {PixelFormat::Indexed(8), 5, 3},
      {PixelFormat::Rgb565(), 1, 6},   {PixelFormat::Rgb565(), 5, 2},
      {PixelFormat::Bgr24(), 1, 1},    {PixelFormat::Bgr24(), 7, 3},
      {PixelFormat::Xrgb32(), 6, 1},   {PixelFormat::Xrgb32(), 1, 5},
  };
  TempDir dir;
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.bitsPerPixel) + " bits " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    Bitmap bitmap(c.width, c.height, c.format);  // white
    auto white = [&](int x, int y) { return x == c.width - 1 || (x + y) % 3 == 0; };
    const std::uint32_t black = 0xFF000000u;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Opaque black drawn one pixel at a time over the white start.
        if (!white(x, y)) bitmap.DrawPremultipliedArgb(&black, 1, 1, x, y);
      }
    }
    const std::string path = dir.File("size.bmp");
    WriteBmpFile(bitmap, path);
    const int bits = c.format.bitsPerPixel;
    // Indexed files carry 2^bits table entries of 4 bytes each; truecolour files carry none.
    const std::size_t entries = bits <= 8 ? std::size_t{1} << bits : 0;
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit need (33 + 31) / 32 * 4 = 8 bytes,
    // one Bgr24 pixel needs 4, and five Rgb565 pixels need (80 + 31) / 32 * 4 = 12.
    const std::size_t stride =
        (static_cast<std::size_t>(c.width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    const auto bytes = ReadFileBytes(path);
    // The file holds exactly the header, the table and the padded rows, nothing more; offset 34
    // must hold the rows' total size.
    ASSERT_EQ(bytes.size(), 54 + 4 * entries + stride * static_cast<std::size_t>(c.height));
    EXPECT_EQ(U32At(bytes, 34), stride * static_cast<std::size_t>(c.height));
    const auto image = DecodeWithPillow(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(image->At(x, y), white(x, y) ? 0xFFFFFFu : 0u) << x << "," << y;
      }
    }
  }
}

TEST(WriteBmpFile, WorkedSizesAndHeaderFields) {
  TempDir dir;
  const std::string path = dir.File("worked.bmp");

  // One 24-bit pixel is 3 bytes padded to 4, so the file is 54 + 4 = 58 bytes, and the pixel goes
  // out in the bitmap's own byte order followed by one zero pad.
  Bitmap one(1, 1, PixelFormat::Bgr24());
  one.Row(0)[0] = 0x11;  // blue
  one.Row(0)[1] = 0x22;  // green
  one.Row(0)[2] = 0x33;  // red
  WriteBmpFile(one, path);
  auto bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
            (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0}));
  EXPECT_EQ(U32At(bytes, 10), 54u);
  EXPECT_EQ(U32At(bytes, 34), 4u);

  // A fresh 3 by 2 Rgb565 bitmap: each 6-byte row is padded to 8, giving 16 bytes of rows and 70
  // bytes in all, and its white comes out as the 5-5-5 value 0x7FFF.
  WriteBmpFile(Bitmap(3, 2, PixelFormat::Rgb565()), path);
  bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 70u);
  const std::vector<std::uint8_t> expected = {
      'B', 'M', 70, 0, 0, 0,        // bfType, bfSize
      0,   0,   0,  0,              // reserved
      54,  0,   0,  0,              // bfOffBits
      40,  0,   0,  0,              // biSize
      3,   0,   0,  0,              // biWidth
      2,   0,   0,  0,              // biHeight, positive
      1,   0,                       // biPlanes
      16,  0,                       // biBitCount
      0,   0,   0,  0,              // biCompression: no masks follow
      16,  0,   0,  0,              // biSizeImage
      0,   0,   0,  0, 0, 0, 0, 0,  // pixels per metre
      0,   0,   0,  0,              // biClrUsed
      0,   0,   0,  0,              // biClrImportant
  };
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 54), expected);
  // White in 5-5-5 then two padding bytes, twice.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 62),
            (std::vector<std::uint8_t>{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0}));

  // A 2 by 2 8-bit bitmap with a full table: 54 + 256 * 4 = 1078 bytes come before the rows, and
  // two 4-byte rows make 1086 in all.
  std::vector<RgbQuad> table(256);
  table[7] = {1, 2, 3, 0x44};
  WriteBmpFile(Bitmap(2, 2, PixelFormat::Indexed(8), table), path);
  bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 1086u);
  EXPECT_EQ(U32At(bytes, 2), 1086u);
  EXPECT_EQ(U32At(bytes, 10), 1078u);
  EXPECT_EQ(U32At(bytes, 46), 256u);
  EXPECT_EQ(U32At(bytes, 50), 0u);
  // Entry 7 goes out as its first three members followed by a zero, even though the table holds
  // 0x44 in the fourth.
  EXPECT_EQ(U32At(bytes, 54 + 4 * 7), 0x00030201u);  // blue, green, red, 0
}

// The 0xEE fourth bytes must be written as 0, and the bottom row comes first because the header's
// height is positive.
TEST(WriteBmpFile, ThirtyTwoBitsTopRowLastAndNoColourInTheFourthByte) {
  Bitmap bitmap(2, 2, PixelFormat::Xrgb32());
  const std::uint8_t top[8] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
  const std::uint8_t bottom[8] = {7, 8, 9, 0xEE, 10, 11, 12, 0xEE};
  std::memcpy(bitmap.Row(0), top, 8);
  std::memcpy(bitmap.Row(1), bottom, 8);
  TempDir dir;
  const std::string path = dir.File("deep.bmp");
  WriteBmpFile(bitmap, path);
  const auto bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 54u + 16u);
  EXPECT_EQ(U32At(bytes, 10), 54u);  // no masks after the header
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(WriteBmpFile, ReplacesOldFilesAndEmptyBitmapsLeaveZeroBytes) {
  TempDir dir;
  const std::string path = dir.File("old.bmp");
  {
    // An older, larger file sits at the name; the write must leave a 58-byte file and not keep the
    // old tail.
    std::ofstream old(path, std::ios::binary);
    old << std::string(5000, 'x');
  }
  WriteBmpFile(Bitmap(1, 1, PixelFormat::Xrgb32()), path);
  const auto bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(U32At(bytes, 2), 58u);

  // A default bitmap, a zero-width one and a zero-height one each still leave the file, cut to
  // nothing; file_size would throw if the file were gone.
  for (const Bitmap& empty :
       {Bitmap(), Bitmap(0, 4, PixelFormat::Xrgb32()), Bitmap(4, 0, PixelFormat::Indexed(8))}) {
    WriteBmpFile(empty, path);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
  }
}

TEST(WriteBmpFile, ErrorsCarryTheProgramsTexts) {
  VELNOR_LINUX_ONLY("links, a limit on the file size and /dev/null");
  TempDir dir;
  const Bitmap bitmap(4, 4, PixelFormat::Xrgb32());

  const std::string missing = dir.File("no such folder/shot.bmp");
  EXPECT_EQ(MessageOf([&] { WriteBmpFile(bitmap, missing); }),
            "ファイル " + missing + " を作成できません");

  // A link planted at the shot's name must not redirect the write.
  const std::string victim = dir.File("victim.txt");
  { std::ofstream(victim) << "keep me"; }
  const std::string planted = dir.File("planted.bmp");
  std::filesystem::create_symlink(victim, planted);
  EXPECT_EQ(MessageOf([&] { WriteBmpFile(bitmap, planted); }),
            "ファイル " + planted + " を作成できません");
  // victim still holds its seven bytes, so nothing was written through the link.
  EXPECT_EQ(std::filesystem::file_size(victim), 7u);

  // 32768 x 32768 at 32 bits is 4 GiB of rows: more than the header's 32-bit
  // sizes can describe. Refused before any row is read (the wrapped pixels
  // are never touched), and no file is left.
  std::uint8_t dummy[4] = {};
  // Wrap gets a 4-byte buffer but is told of 32768 rows of 131072 bytes each; only the size check
  // may run, since reading a row would go past dummy.
  const Bitmap huge =
      Bitmap::Wrap(32768, 32768, PixelFormat::Xrgb32(), dummy, std::size_t{32768} * 4, nullptr);
  const std::string tooBig = dir.File("huge.bmp");
  EXPECT_EQ(MessageOf([&] { WriteBmpFile(huge, tooBig); }), "システム リソースが足りません");

  // A disk that fills up halfway: the old file at the name stays whole.
  const std::string old = dir.File("old.bmp");
  { std::ofstream(old) << "old shot"; }
  // A 4 by 4 32-bit shot needs 54 + 64 = 118 bytes, more than the limit of 100 under which the
  // write runs, so the program's write-error text comes back.
  EXPECT_EQ(test::ErrorUnderFileSizeLimit(100, [&] { WriteBmpFile(bitmap, old); }),
            "ストリームへの書き込みエラー");
  EXPECT_EQ(ReadFileBytes(old),
            (std::vector<std::uint8_t>{'o', 'l', 'd', ' ', 's', 'h', 'o', 't'}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    left.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted; only the three files made here may
  // remain, so no half-written file is left beside the old one.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"old.bmp", "planted.bmp", "victim.txt"}));

  // A device is no file for a shot, not even one that takes every byte.
  EXPECT_EQ(MessageOf([&] { WriteBmpFile(bitmap, "/dev/null"); }),
            "ファイル /dev/null を作成できません");
}

}  // namespace
}  // namespace velnor

namespace velnor {
namespace {

// Writing from the bitmap's own rows must give the very file the converting
// writer gives, for the bitmaps it takes and for those it hands back.
TEST(WriteBmpFileInPlace, SameFileAsTheConvertingWriter) {
  struct Case {
    const char* name;
    int width;
    int height;
    PixelFormat format;
    std::size_t extraStride;  // > 0: wrapped rows with room after each row
  };
  // Covers odd sizes, many rows, padded wrapped rows, 10-bit channels, 24 and 16 bits, and a
  // zero-width bitmap, for which both writers must leave an empty file.
  const Case cases[] = {
      {"32 bits, odd size", 3, 5, PixelFormat::Xrgb32(), 0},
      {"32 bits, more rows than four calls take", 2, 4100, PixelFormat::Xrgb32(), 0},
      {"32 bits, wider rows than the pixels", 3, 4, PixelFormat::Xrgb32(), 8},
      {"32 bits, 10 bits a channel", 3, 4, PixelFormat::Xrgb2101010(), 0},
      {"24 bits", 5, 3, PixelFormat::Bgr24(), 0},
      {"16 bits", 3, 2, PixelFormat::Rgb565(), 0},
      {"empty", 0, 4, PixelFormat::Xrgb32(), 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows are DibStride bytes plus any extra, so wrapped rows can be wider than the padded rows
    // that the file takes.
    const std::size_t stride = DibStride(c.width, c.format.bitsPerPixel) + c.extraStride;
    auto pixels =
        std::make_shared<std::vector<std::uint8_t>>(stride * static_cast<std::size_t>(c.height));
    // Every byte differs, the unused fourth bytes included.
    for (std::size_t i = 0; i < pixels->size(); ++i)
      (*pixels)[i] = static_cast<std::uint8_t>(i * 37 + 11);
    Bitmap bitmap = Bitmap::Wrap(c.width, c.height, c.format, pixels->data(), stride, pixels);
    WriteBmpFile(bitmap, dir.File("converted.bmp"));
    WriteBmpFileInPlace(bitmap, dir.File("in-place.bmp"));
    // The two files are compared whole, header and padding included.
    EXPECT_EQ(ReadFileBytes(dir.File("in-place.bmp")), ReadFileBytes(dir.File("converted.bmp")));
  }
}

}  // namespace
}  // namespace velnor
