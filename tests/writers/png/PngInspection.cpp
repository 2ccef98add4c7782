/*
 * Builds test bitmaps from colour or index functions and takes written PNG bytes apart for
 * checking. Truecolour pixels scale each 8-bit channel into the format's mask and are stored low
 * byte first, while indexed pixels are packed into each byte starting at its top bits. ParseChunks
 * splits a file after its signature into length, type, data and CRC records, which IdatData,
 * ChunkTypes and ExpectCrcsMatch then read, and Inflate turns the joined IDAT data back into
 * scanlines. Broken input is reported through googletest failures rather than exceptions, so
 * callers get partial or empty results.
 */
#include "writers/png/PngInspection.h"

#include <zlib.h>

#include <bit>
#include <fstream>

#include <gtest/gtest.h>

#include "common/ByteStream.h"
#include "support/ImageOracle.h"
#include "writers/png/TPNGObject.h"

namespace velnor::test {

namespace {

// Keeps the top bits of an 8-bit channel when the mask is narrower and shifts it up when the mask
// is wider. For a 5-6-5 red mask of 0xF800, the shift is 11 and the width is 5, so 0xFF becomes 31
// and then 0xF800.
std::uint32_t ScaleToMask(std::uint32_t channel8, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return bits >= 8 ? (channel8 << (bits - 8)) << shift : (channel8 >> (8 - bits)) << shift;
}

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

}  // namespace

Bitmap MakeTruecolourBitmap(int width, int height, const PixelFormat& format,
                            const std::function<std::uint32_t(int, int)>& colour) {
  Bitmap bitmap(width, height, format);
  const int bytesPerPixel = format.bitsPerPixel / 8;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = colour(x, y);
      const std::uint32_t value = ScaleToMask((rgb >> 16) & 0xFF, format.redMask) |
                                  ScaleToMask((rgb >> 8) & 0xFF, format.greenMask) |
                                  ScaleToMask(rgb & 0xFF, format.blueMask);
      // Each pixel value is stored low byte first, using as many bytes as the format has per
      // pixel.
      for (int i = 0; i < bytesPerPixel; ++i) {
        row[x * bytesPerPixel + i] = static_cast<std::uint8_t>(value >> (8 * i));
      }
    }
  }
  return bitmap;
}

Bitmap MakeIndexedBitmap(int width, int height, int bits, const std::vector<RgbQuad>& table,
                         const std::function<unsigned(int, int)>& index) {
  Bitmap bitmap(width, height, PixelFormat::Indexed(bits), table);
  const int perByte = 8 / bits;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t& byte = row[x / perByte];
      // Earlier pixels take the higher bits of a byte. With 4 bits, x = 0 gets shift 4 and x = 1
      // gets shift 0. The read, mask and write steps leave the other pixels in the byte as they
      // were.
      const int shift = 8 - bits * (x % perByte + 1);
      const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
      byte = static_cast<std::uint8_t>((byte & ~mask) | ((index(x, y) << shift) & mask));
    }
  }
  return bitmap;
}

std::vector<PngChunk> ParseChunks(const std::vector<std::uint8_t>& file) {
  static const std::vector<std::uint8_t> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<PngChunk> chunks;
  if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return chunks;
  }
  std::size_t at = 8;
  while (at < file.size()) {
    // Each chunk needs at least 12 bytes: a 4-byte length, a 4-byte type and a 4-byte CRC.
    if (file.size() - at < 12) {
      ADD_FAILURE() << "truncated chunk at " << at;
      break;
    }
    const std::uint32_t length = BigEndianAt(file, at);
    // The test subtracts from the remaining size rather than adding length to at. The step before
    // it ensures at least 12 bytes remain, so the subtraction cannot wrap, and a huge length field
    // cannot overflow the sum.
    if (file.size() - at - 12 < length) {
      ADD_FAILURE() << "chunk at " << at << " runs past the end";
      break;
    }
    PngChunk chunk;
    chunk.type.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunk.crc = BigEndianAt(file, at + 8 + length);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

std::vector<std::string> ChunkTypes(const std::vector<PngChunk>& chunks) {
  std::vector<std::string> types;
  types.reserve(chunks.size());
  for (const auto& chunk : chunks) types.push_back(chunk.type);
  return types;
}

std::vector<std::uint8_t> IdatData(const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> data;
  for (const auto& chunk : chunks) {
    if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
  }
  return data;
}

std::uint32_t ReferenceCrc(const PngChunk& chunk) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
  // The data is fed only when it is non-empty, so a chunk without data is checked over its 4 type
  // bytes alone.
  if (!chunk.data.empty())
    crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
  return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    ADD_FAILURE() << "inflateInit failed";
    return {};
  }
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> buffer(1 << 16);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int result = Z_OK;
  // Output is drained 64 KiB at a time while inflate reports progress. The loop stops at the
  // stream end or at an error such as input running out, and the checks below tell these cases
  // apart.
  while (result == Z_OK) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer.begin(),
               buffer.begin() + static_cast<std::ptrdiff_t>(buffer.size() - z.avail_out));
  }
  EXPECT_EQ(result, Z_STREAM_END) << "image data is not one whole zlib stream";
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the zlib stream";
  inflateEnd(&z);
  return out;
}

std::vector<std::uint8_t> WriteToMemory(TPNGObject& png, bool check) {
  MemoryStream stream;
  png.WriteToStream(stream);
  if (check) {
    TempDir dir;
    const std::string path = dir.File("memory.png");
    // pngcheck reads from a path, so the in-memory bytes are also copied to a temporary file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.Bytes().data()),
               static_cast<std::streamsize>(stream.Size()));
    ExpectPngcheckAccepts(path);
  }
  return stream.Bytes();
}

void ExpectPngcheckAccepts(const std::string& path) {
#ifdef _WIN32
  // pngcheck is a Linux program: on Windows the other checks of each test
  // stand alone, and the pinned shot bytes cover the whole file.
  (void)path;
  return;
#endif
  // Any non-zero exit status from pngcheck counts as a rejection, and its output is attached to
  // the failure message.
  std::string output;
  const int status = RunCommand("pngcheck -v " + ShellQuote(path), &output);
  EXPECT_EQ(status, 0) << "pngcheck rejects " << path << ":\n" << output;
}

void ExpectCrcsMatch(const std::vector<PngChunk>& chunks) {
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].crc, ReferenceCrc(chunks[i]))
        << "chunk " << i << " (" << chunks[i].type << ")";
  }
}

}  // namespace velnor::test
