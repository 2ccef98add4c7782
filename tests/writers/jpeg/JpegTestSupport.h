#pragma once
// Helpers of the JPEG writer's tests: bitmaps with known content, a walk over
// a JPEG file's markers, and djpeg as a decoder that did not write the file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace velnor::test {

// Sets pixel (x, y) of a 16-, 24- or 32-bit bitmap to the colour 0xRRGGBB,
// each channel cut to its mask's width.
void PutRgb(Bitmap& bitmap, int x, int y, std::uint32_t rgb);
void FillRgb(Bitmap& bitmap, std::uint32_t rgb);

// Fills every pixel byte of every row with pseudo-random bytes (fixed seed).
void FillNoise(Bitmap& bitmap, unsigned seed);

// Four quadrants: top left red, top right green, bottom left blue, bottom
// right yellow. Swapped rows, swapped red and blue or a mirror show at once.
Bitmap QuadrantBitmap(int width, int height, const PixelFormat& format);
std::uint32_t QuadrantColour(int x, int y, int width, int height);

// Every pixel row as the bitmap holds it, for checking it was not changed.
std::vector<std::uint8_t> RawPixels(const Bitmap& bitmap);

struct JpegSegment {
  std::uint8_t marker = 0;            // the byte after 0xFF
  std::vector<std::uint8_t> payload;  // after the length field; empty for SOI/EOI/RSTn
};

// The file's markers in order (restart markers inside scans included), or
// nullopt when the structure is broken.
std::optional<std::vector<JpegSegment>> ReadJpegSegments(const std::vector<std::uint8_t>& file);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
  std::uint32_t At(int x, int y) const;
};

// Decodes with djpeg; nullopt when djpeg rejects the file or warns about it.
std::optional<RgbImage> DecodeWithDjpeg(const std::string& path);

// Largest difference of one channel between two colours 0xRRGGBB.
int ChannelDistance(std::uint32_t a, std::uint32_t b);

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace velnor::test
