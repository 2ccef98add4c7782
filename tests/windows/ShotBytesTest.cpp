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
#include "support/PinnedShots.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// Holds the desktop fixture as packed RGB, three bytes per pixel in row order, and must be filled
// to kWidth * kHeight * 3 bytes before At is used.
struct Desktop {
  static constexpr int kWidth = test::kDesktopWidth, kHeight = test::kDesktopHeight;
  std::vector<std::uint8_t> rgb;
  // Reads the pixel at offset (y * kWidth + x) * 3 and packs it as 0xRRGGBB; for example, bytes
  // 0x12, 0x34, 0x56 give 0x123456.
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p =
        rgb.data() +
        (std::size_t{kWidth} * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
};

// Ignores tray icon changes and reports the cursor option as off, so captures run with no tray
// side effects.
class QuietHost final : public CaptureHost {
 public:
  void SetTrayIcon(TrayIconKind) override {}
  bool CursorOptionOn() override { return false; }
};

// Reads the whole file and hashes it with one BCryptHash call. On success it returns 64 lowercase
// hex digits; on failure it returns a message that can never match a pinned digest.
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
  // The provider is closed before this check, so a failed hash does not leak the handle.
  if (!BCRYPT_SUCCESS(hashed)) return "BCryptHash failed";
  std::string hex;
  for (const UCHAR byte : digest) {
    char two[3];
    // Each byte becomes two lowercase digits, so 0x0a gives "0a"; the third char holds the
    // terminating NUL.
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

TEST(ShotBytesTest, FilesKeepTheirExactBytes) {
  const char* raw = std::getenv("VELNOR_DESKTOP_RGB");
  ASSERT_NE(raw, nullptr);
  Desktop fixture;
  fixture.rgb.resize(std::size_t{Desktop::kWidth} * Desktop::kHeight * 3);
  std::ifstream(raw, std::ios::binary)
      .read(reinterpret_cast<char*>(fixture.rgb.data()),
            static_cast<std::streamsize>(fixture.rgb.size()));
  // Compares the file's size with the buffer's, because a short fixture would otherwise leave zero
  // bytes in the buffer unnoticed.
  ASSERT_EQ(fs::file_size(raw), fixture.rgb.size());

  const fs::path dir = fs::temp_directory_path() / "velnor-shot-bytes";
  fs::create_directories(dir);
  // Every case writes to this one path, so each hash is taken right after its own capture.
  const fs::path shot = dir / "shot";
  std::vector<std::string> log;
  test::FakeScreenSource screen(log);
  QuietHost host;
  for (const test::PinnedShot& c : test::kPinnedShots) {
    SCOPED_TRACE("bits " + std::to_string(c.bits) + ", format " + std::to_string(c.format) +
                 ", quality " + std::to_string(c.quality));
    screen.root = c.bits == 32 ? test::DesktopAt32(fixture) : test::DesktopPart(fixture, c.bits);
    // The monitor covers the whole root, so the full-screen capture takes every pixel.
    screen.monitor = Rect{0, 0, screen.root.Width(), screen.root.Height()};
    CaptureJob job(screen, host);
    job.Snapshot.SaveFormat = SaveFormatOf(c.format);
    job.Snapshot.JpegQuality = c.quality;
    job.FixedOutputPath = shot.generic_string();
    job.CaptureFullScreen();
    // Stops the loop on a capture error so an earlier case's file is never hashed.
    ASSERT_EQ(job.LastError, "");
    EXPECT_EQ(Sha256Of(shot), c.sha256);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velnor
