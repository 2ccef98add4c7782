// The chunk stream of written PNG files: signature, chunk order, header
// fields, palette, transparency, CRCs, settings and errors.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ByteStream.h"
#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"
#include "writers/png/EPNGDeflateError.h"
#include "writers/png/EPNGHeaderNotPresent.h"
#include "writers/png/PngInspection.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"

namespace velnor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every written file starts with these eight bytes; an object with no image writes nothing else.
const Bytes kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// The end chunk has no data, so all 12 of its bytes, CRC included, are the same in every file and
// are compared directly.
const Bytes kIend = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Builds 2^bits grey entries spread from 0 to 255 by i * 255 / (n - 1). For 4 bits, entry 1 is 17
// and entry 15 is 255; for 1 bit the two entries are 0 and 255.
std::vector<RgbQuad> GreyPalette(int bits) {
  std::vector<RgbQuad> table(std::size_t{1} << bits);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (table.size() - 1));
    table[i] = {v, v, v, 0};
  }
  return table;
}

// Depths above 8 give truecolour (32 to Xrgb32, 24 to Bgr24, anything else to Rgb565). The rest
// give an indexed image whose index (x + y) mod 2^bits shifts one step per row.
Bitmap SmallBitmap(int bits, int width = 7, int height = 3) {
  if (bits > 8) {
    const PixelFormat format = bits == 32   ? PixelFormat::Xrgb32()
                               : bits == 24 ? PixelFormat::Bgr24()
                                            : PixelFormat::Rgb565();
    return MakeTruecolourBitmap(width, height, format, [](int x, int y) {
      return static_cast<std::uint32_t>(x * 0x102030 + y);
    });
  }
  return MakeIndexedBitmap(width, height, bits, GreyPalette(bits), [bits](int x, int y) {
    return static_cast<unsigned>(x + y) % (1u << bits);
  });
}

// Every file written this way must also pass pngcheck. The path is returned so the caller can read
// the bytes back.
std::string WriteAndCheck(TPNGObject& png, const TempDir& dir,
                          const std::string& name = "out.png") {
  std::string path = dir.File(name);
  png.WriteToFile(path);
  ExpectPngcheckAccepts(path);
  return path;
}

struct LayoutCase {
  int bits;
  std::uint8_t bitDepth;
  std::uint8_t colourType;
  // The size is three bytes for each palette entry.
  std::size_t paletteBytes;  // 0: no PLTE chunk
};

// Lets gtest print a parameter as "N bits" in failure messages.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.bits << " bits"; }

class PngLayout : public ::testing::TestWithParam<LayoutCase> {};

// Signature, chunk order, header fields, palette size, the end chunk's fixed
// bytes and every CRC, for each display depth.
TEST_P(PngLayout, ChunkStreamFollowsTheDisplayDepth) {
  const LayoutCase c = GetParam();
  TPNGObject png;
  // Width 300 is 0x012C, which the expected header below spells out in its third and fourth bytes.
  png.AssignBitmap(SmallBitmap(c.bits, 300, 2));
  TempDir dir;
  const Bytes file = ReadFileBytes(WriteAndCheck(png, dir));

  // 8 signature bytes, a 25-byte IHDR (length, type, 13 data bytes, CRC) and the 12-byte IEND.
  ASSERT_GE(file.size(), 8 + 25 + 12u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), kSignature);
  EXPECT_EQ(Bytes(file.end() - 12, file.end()), kIend);

  const auto chunks = ParseChunks(file);
  std::vector<std::string> expectedTypes = {"IHDR"};
  if (c.paletteBytes > 0) expectedTypes.push_back("PLTE");
  expectedTypes.push_back("IDAT");
  expectedTypes.push_back("IEND");
  EXPECT_EQ(ChunkTypes(chunks), expectedTypes);

  // Big-endian width 300 and height 2, bit depth, colour type, then compression, filter and
  // interlace bytes that are all 0.
  const Bytes ihdr = {0, 0, 0x01, 0x2C, 0, 0, 0, 2, c.bitDepth, c.colourType, 0, 0, 0};
  EXPECT_EQ(chunks.at(0).data, ihdr);
  if (c.paletteBytes > 0) {
    EXPECT_EQ(chunks.at(1).data.size(), c.paletteBytes);
    // Grey ramp: entry 1 is the second grey of the table, red, green, blue.
    const auto grey = static_cast<std::uint8_t>(255 / (c.paletteBytes / 3 - 1));
    EXPECT_EQ(Bytes(chunks.at(1).data.begin() + 3, chunks.at(1).data.begin() + 6), Bytes(3, grey));
  }
  ExpectCrcsMatch(chunks);
}

// Every truecolour source, the 16-bit one included, is written as 8-bit RGB (type 2). Indexed
// sources keep their depth as a palette image (type 3) with 2^bits entries.
INSTANTIATE_TEST_SUITE_P(Depths, PngLayout,
                         ::testing::Values(LayoutCase{32, 8, 2, 0}, LayoutCase{24, 8, 2, 0},
                                           LayoutCase{16, 8, 2, 0}, LayoutCase{8, 8, 3, 768},
                                           LayoutCase{4, 4, 3, 48}, LayoutCase{1, 1, 3, 6}),
                         [](const auto& tested) {
                           // Names the instances d32 down to d1.
                           return "d" + std::to_string(tested.param.bits);
                         });

TEST(PngLayout, InterlaceByteFollowsTheObjectAndAnEmptyObjectWritesOnlyTheSignature) {
  TPNGObject png;
  // With no bitmap assigned, only the signature is written, while asking for the header throws.
  EXPECT_EQ(WriteToMemory(png, false), kSignature);
  EXPECT_THROW(png.HeaderChunk(), EPNGHeaderNotPresent);

  png.AssignBitmap(SmallBitmap(24));
  // Byte 12 of IHDR is the interlace method; writing sets it from the object's InterlaceKind, here
  // 0, over the chunk's own value.
  png.HeaderChunk().InterlaceMethod = 1;  // the object's setting wins
  EXPECT_EQ(ParseChunks(WriteToMemory(png)).at(0).data.at(12), 0);

  // Interlaced rows are never encoded, so no file may claim them.
  png.InterlaceKind = 1;
  MemoryStream stream;
  EXPECT_THROW(png.WriteToStream(stream), EPNGHeaderNotPresent);
}

TEST(PngHeaderChunk, MissingHeaderRaisesItsMessage) {
  TPNGObject png;
  try {
    png.HeaderChunk();
    FAIL() << "no error";
  } catch (const EPNGHeaderNotPresent& error) {
    // The exact English message is part of what is checked.
    EXPECT_STREQ(error.what(),
                 "This operation is not valid because the current image contains no valid header.");
  }
}

struct TransparencyCase {
  const char* name;
  int bits;
  std::uint32_t colour;
  std::optional<Bytes> data;  // nullopt: no tRNS chunk
};

void PrintTo(const TransparencyCase& c, std::ostream* os) { *os << c.name; }

class PngTransparency : public ::testing::TestWithParam<TransparencyCase> {};

// The tRNS chunk sits after the header (and palette) and before the data.
TEST_P(PngTransparency, MarksTheColour) {
  const TransparencyCase c = GetParam();
  Bitmap bitmap = SmallBitmap(c.bits);
  // The 8-bit case gets its own bitmap whose pixel index is its x, 0 to 6.
  if (c.bits == 8) {
    // Entry 5 and entry 9 hold the colour: the first one counts.
    std::vector<RgbQuad> table = GreyPalette(8);
    // RgbQuad holds blue first, so this is colour 0x112233. tRNS runs up to the first match:
    // entries 0 to 4 opaque, entry 5 zero, six bytes, and entry 9 is never reached.
    table[5] = table[9] = {0x33, 0x22, 0x11, 0};
    bitmap = MakeIndexedBitmap(7, 3, 8, table, [](int x, int) { return static_cast<unsigned>(x); });
  }
  TPNGObject png;
  // The second argument is the colour to mark as transparent.
  png.AssignBitmap(bitmap, c.colour);
  TempDir dir;
  const auto chunks = ParseChunks(ReadFileBytes(WriteAndCheck(png, dir)));
  const auto types = ChunkTypes(chunks);
  const auto trns = std::find(types.begin(), types.end(), "tRNS");
  if (!c.data) {
    EXPECT_EQ(trns, types.end());
    return;
  }
  ASSERT_NE(trns, types.end());
  const auto at = static_cast<std::size_t>(trns - types.begin());
  // tRNS comes directly after IHDR for truecolour and after PLTE for indexed images.
  EXPECT_EQ(types.at(at - 1), c.bits > 8 ? "IHDR" : "PLTE");
  EXPECT_EQ(types.at(at + 1), "IDAT");
  EXPECT_EQ(chunks[at].data, *c.data);
}

// For truecolour, tRNS holds three 16-bit samples, so 0xFF0080 becomes 00FF 0000 0080. For the
// 4-bit ramp, black is entry 0, giving one zero byte. For 1 bit, white is entry 1, so entry 0
// stays opaque.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngTransparency,
    ::testing::Values(TransparencyCase{"Truecolour", 32, 0xFF0080,
                                       Bytes{0x00, 0xFF, 0x00, 0x00, 0x00, 0x80}},
                      TransparencyCase{"IndexedFirstMatch", 8, 0x112233,
                                       Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
                      TransparencyCase{"IndexedEntryZero", 4, 0x000000, Bytes{0x00}},
                      // No entry holds the colour: nothing becomes transparent.
                      TransparencyCase{"IndexedNoMatch", 8, 0x123456, std::nullopt},
                      TransparencyCase{"OneBitWhite", 1, 0xFFFFFF, Bytes{0xFF, 0x00}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A colour that only the unused, zeroed part of the colour table holds must
// not yield a key longer than the palette.
TEST(PngTransparency, UnusedTableEntriesNeverMatch) {
  // All 16 entries are grey 0x80, so black matches none of them and no tRNS chunk may appear.
  std::vector<RgbQuad> table(16, RgbQuad{0x80, 0x80, 0x80, 0});
  TPNGObject png;
  png.AssignBitmap(MakeIndexedBitmap(4, 2, 4, table, [](int, int) { return 0u; }), 0x000000);
  TempDir dir;
  EXPECT_EQ(ChunkTypes(ParseChunks(ReadFileBytes(WriteAndCheck(png, dir)))),
            (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

// Any value below 65535, negative and zero included, is raised to 65535; larger values are kept as
// given.
TEST(PngSettings, IdatLimitNeverGoesBelow65535) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {100, 65535}, {70000, 70000}, {-5, 65535}, {65534, 65535}, {65535, 65535}, {0, 65535}};
  for (auto [value, expected] : cases) {
    TPNGObject png;
    png.SetIdatLimit(value);
    EXPECT_EQ(png.IdatLimit, expected) << value;
  }
}

// Assigning again replaces every chunk and keeps the settings.
TEST(PngSettings, SecondAssignmentReplacesChunksAndKeepsSettings) {
  TPNGObject png;
  png.SetIdatLimit(70000);
  png.FilterSet = 0x1F;
  // The first assignment brings a palette and transparency, and the second a plain 5 x 4
  // truecolour image, so a stale PLTE or tRNS would show in the chunk list.
  png.AssignBitmap(SmallBitmap(8), 0x000000);
  png.AssignBitmap(SmallBitmap(32, 5, 4));
  EXPECT_EQ(png.IdatLimit, 70000);
  EXPECT_EQ(png.FilterSet, 0x1F);
  // The defaults, deflate level 7 and interlace 0, also survive both assignments.
  EXPECT_EQ(png.DeflateLevel, 7);
  EXPECT_EQ(png.InterlaceKind, 0);
  const auto chunks = ParseChunks(WriteToMemory(png));
  EXPECT_EQ(ChunkTypes(chunks), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(chunks.at(0).data, (Bytes{0, 0, 0, 5, 0, 0, 0, 4, 8, 2, 0, 0, 0}));
}

// Writing leaves the object as it was: the same bytes each time, into
// memory and into a file.
TEST(PngSettings, WritingTwiceGivesTheSameBytes) {
  // One truecolour image and one 4-bit image with a tRNS chunk.
  for (int bits : {32, 4}) {
    TPNGObject png;
    png.AssignBitmap(SmallBitmap(bits, 40, 30), 0x000000);
    const Bytes first = WriteToMemory(png);
    EXPECT_EQ(WriteToMemory(png), first);
    TempDir dir;
    EXPECT_EQ(ReadFileBytes(WriteAndCheck(png, dir, "a.png")), first);
  }
}

TEST(PngErrors, MissingFolderNamesThePath) {
  TempDir dir;
  const std::string path = dir.File("no-such-folder/shot.png");
  TPNGObject png;
  png.AssignBitmap(SmallBitmap(32));
  try {
    png.WriteToFile(path);
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    // The message embeds the path exactly as it was passed.
    EXPECT_EQ(std::string(error.what()), "ファイル " + path + " を作成できません");
  }
  // Nothing is created at the path after the failure.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The disk fills up after the signature and the header: a write error, and
// the file that had the name is untouched.
TEST(PngErrors, FullDiskIsAWriteError) {
  VELNOR_LINUX_ONLY("a limit on the file size");
  TempDir dir;
  const std::string path = dir.File("old.png");
  // Old contents that the failed write must leave in place.
  const Bytes old(500, 0x5A);
  { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 500); }
  TPNGObject png;
  png.AssignBitmap(SmallBitmap(32, 200, 200));
  // 40 bytes hold the 33 bytes of signature and IHDR but not the image data.
  EXPECT_EQ(ErrorUnderFileSizeLimit(40, [&] { png.WriteToFile(path); }),
            "ストリームへの書き込みエラー");
  EXPECT_EQ(ReadFileBytes(path), old);
  // One entry means no second file was left behind beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// zlib refusing its settings stops the encoder with an error; the object
// stays usable.
TEST(PngErrors, DeflateFailureRaisesAndStopsBeforeAnyImageData) {
  TPNGObject png;
  png.AssignBitmap(SmallBitmap(32));
  // Level 42 lies outside zlib's range, so setting up compression fails.
  png.DeflateLevel = 42;
  MemoryStream stream;
  try {
    png.WriteToStream(stream);
    FAIL() << "no error";
  } catch (const EPNGDeflateError& error) {
    EXPECT_STREQ(error.what(), "The PNG image data could not be compressed.");
  }
  // 33 bytes: the signature and IHDR went out before compression failed, with no PLTE since the
  // image is truecolour.
  EXPECT_EQ(stream.Size(), 8u + 25u) << "only the signature and the header";

  // After the level is set back to 7, the same object writes a file that pngcheck accepts.
  png.DeflateLevel = 7;
  TempDir dir;
  WriteAndCheck(png, dir);
}

}  // namespace
}  // namespace velnor::test
