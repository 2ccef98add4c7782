// The exact bytes of the shots written by the Windows build: the same
// pictures as the Linux test of pinned shot bytes (capture/ShotBytesTest.cpp)
// must give the same SHA-256 under Windows. Pillow cannot run beside a
// Windows program, so a Linux-side step hands the desktop fixture over as
// raw RGB (VELNOR_DESKTOP_RGB).

#include <gtest/gtest.h>
#include <windows.h>

#include <bcrypt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/CaptureJob.h"
#include "support/FakeScreenSource.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

struct Desktop {
  static constexpr int kWidth = 1920, kHeight = 1080;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p =
        rgb.data() +
        (std::size_t{kWidth} * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
};

class QuietHost final : public CaptureHost {
 public:
  void SetTrayIcon(TrayIconKind) override {}
  bool CursorOptionOn() override { return false; }
};

std::string Sha256Of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(path)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  UCHAR digest[32];
  BCRYPT_ALG_HANDLE sha256 = nullptr;
  if (!BCRYPT_SUCCESS(
          ::BCryptOpenAlgorithmProvider(&sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return "no SHA-256";
  }
  const NTSTATUS hashed = ::BCryptHash(sha256, nullptr, 0, reinterpret_cast<PUCHAR>(bytes.data()),
                                       static_cast<ULONG>(bytes.size()), digest, sizeof digest);
  ::BCryptCloseAlgorithmProvider(sha256, 0);
  if (!BCRYPT_SUCCESS(hashed)) return "BCryptHash failed";
  std::string hex;
  for (const UCHAR byte : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// As in the Linux test: the fixture at 32 bits with a pattern in the unused
// byte, and a part with an odd width at 16 (5-6-5) and 8 bits (3-3-2).
Bitmap DesktopAt32(const Desktop& fixture) {
  Bitmap image(Desktop::kWidth, Desktop::kHeight, PixelFormat::Xrgb32());
  for (int y = 0; y < Desktop::kHeight; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < Desktop::kWidth; ++x) {
      const std::uint32_t c = fixture.At(x, y);
      std::uint8_t* p = row + std::ptrdiff_t{4} * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      p[3] = static_cast<std::uint8_t>(x * 7 + y);
    }
  }
  return image;
}

constexpr int kPartLeft = 600, kPartTop = 300, kPartWidth = 637, kPartHeight = 359;

Bitmap DesktopPart(const Desktop& fixture, int bits) {
  std::vector<RgbQuad> table;
  if (bits == 8) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      table.push_back(RgbQuad{static_cast<std::uint8_t>((i & 3u) * 85u),
                              static_cast<std::uint8_t>(((i >> 2) & 7u) * 255u / 7u),
                              static_cast<std::uint8_t>((i >> 5) * 255u / 7u), 0});
    }
  }
  Bitmap image(kPartWidth, kPartHeight, bits == 8 ? PixelFormat::Indexed(8) : PixelFormat::Rgb565(),
               table);
  for (int y = 0; y < kPartHeight; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < kPartWidth; ++x) {
      const std::uint32_t c = fixture.At(kPartLeft + x, kPartTop + y);
      const std::uint32_t r = c >> 16, g = (c >> 8) & 0xFFu, b = c & 0xFFu;
      if (bits == 8) {
        row[x] = static_cast<std::uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
      } else {
        const std::uint32_t word = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        row[std::ptrdiff_t{2} * x] = static_cast<std::uint8_t>(word);
        row[std::ptrdiff_t{2} * x + 1] = static_cast<std::uint8_t>(word >> 8);
      }
    }
  }
  return image;
}

TEST(ShotBytesTest, FilesKeepTheirExactBytes) {
  const char* raw = std::getenv("VELNOR_DESKTOP_RGB");
  ASSERT_NE(raw, nullptr);
  Desktop fixture;
  fixture.rgb.resize(std::size_t{Desktop::kWidth} * Desktop::kHeight * 3);
  std::ifstream(raw, std::ios::binary)
      .read(reinterpret_cast<char*>(fixture.rgb.data()),
            static_cast<std::streamsize>(fixture.rgb.size()));
  ASSERT_EQ(fs::file_size(raw), fixture.rgb.size());

  struct Case {
    int bits;
    std::int32_t format;  // 0 BMP, 1 JPEG, 2 PNG
    std::int32_t quality;
    const char* sha256;
  };
  // The Linux test's hashes.
  const Case cases[] = {
      {32, 0, 100, "273f6f1306b4e4e71ebb7864827dcbacb49464cead7f72608c28cc829603c1f5"},
      {32, 1, 90, "f5e26c294d00b9d329396cb7d4206982765eefa6788013d10aaca01ab81ad1e9"},
      {32, 1, 100, "6e9d73bcb4451390bba6205090e430eef3f4e133c15e6c33c18b3b31dda866f5"},
      {32, 2, 100, "96024cb8ac09aae753ca6a72b37bc21a3ffeb5ffacac2f2530b3d4c6a5a14045"},
      {16, 0, 100, "b438c032d8c6a83b827de115f6bffb4c9e5bb026a75e35800affd1f84c1a759c"},
      {16, 1, 90, "58a47528145b989a1ee04e51c49371c33e8143e03b7f3d9d6b0bc77a740e2725"},
      {16, 2, 100, "4270fc922c5ea77937317667b43d732c982433f534ecd3f126c4dc3bd8d4db9d"},
      {8, 0, 100, "6b02ac92b0339eff778b772c2fbdfb7773099959d5db0bf24d69684820de3169"},
      {8, 1, 90, "32fe16c24cacac143b3c2f328d1c6f0aed2d3023e00d82ce3ca1804617c79e91"},
      {8, 2, 100, "182a84d013617e52da4a85dc486f80404ee94906724bc14be38c31e88058c036"},
  };
  const fs::path dir = fs::temp_directory_path() / "velnor-shot-bytes";
  fs::create_directories(dir);
  const fs::path shot = dir / "shot";
  std::vector<std::string> log;
  test::FakeScreenSource screen(log);
  QuietHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE("bits " + std::to_string(c.bits) + ", format " + std::to_string(c.format) +
                 ", quality " + std::to_string(c.quality));
    screen.root = c.bits == 32 ? DesktopAt32(fixture) : DesktopPart(fixture, c.bits);
    screen.monitor = Rect{0, 0, screen.root.Width(), screen.root.Height()};
    CaptureJob job(screen, host);
    job.Snapshot.SaveFormat = SaveFormatOf(c.format);
    job.Snapshot.JpegQuality = c.quality;
    job.FixedOutputPath = shot.generic_string();
    job.CaptureFullScreen();
    ASSERT_EQ(job.LastError, "");
    EXPECT_EQ(Sha256Of(shot), c.sha256);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velnor
