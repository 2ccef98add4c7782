// The exact bytes of every file a shot writes, pinned by their SHA-256 for a
// fixed picture at 32, 16 and 8 bits per pixel. Any change in how a shot is
// taken (buffers, system calls, row order) must leave these files as they are;
// an intended change of a format shows up here first.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureJob.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "support/PinnedShots.h"

namespace velnor {
namespace {

using test::DecodedImage;
using test::DecodeWithPillow;
using test::FakeScreenSource;
using test::ShellQuote;
using test::TempDir;

class QuietHost final : public CaptureHost {
 public:
  void SetTrayIcon(TrayIconKind) override {}
  bool CursorOptionOn() override { return false; }
};

std::string Sha256Of(const std::string& path) {
  std::string output;
  if (test::RunCommand("sha256sum " + ShellQuote(path), &output) != 0)
    return "sha256sum failed: " + output;
  return output.substr(0, output.find(' '));
}

TEST(ShotBytesTest, FilesKeepTheirExactBytes) {
  std::optional<DecodedImage> fixture =
      DecodeWithPillow(test::FixturesDir() + "/desktop-1920x1080.png");
  ASSERT_TRUE(fixture);
  ASSERT_EQ(fixture->width, 1920);
  ASSERT_EQ(fixture->height, 1080);

  TempDir dir;
  std::vector<std::string> log;
  FakeScreenSource screen(log);
  QuietHost host;
  for (const test::PinnedShot& c : test::kPinnedShots) {
    SCOPED_TRACE("bits " + std::to_string(c.bits) + ", format " + std::to_string(c.format) +
                 ", quality " + std::to_string(c.quality));
    screen.root = c.bits == 32 ? test::DesktopAt32(*fixture) : test::DesktopPart(*fixture, c.bits);
    screen.monitor = Rect{0, 0, screen.root.Width(), screen.root.Height()};
    CaptureJob job(screen, host);
    job.Snapshot.SaveFormat = SaveFormatOf(c.format);
    job.Snapshot.JpegQuality = c.quality;
    job.FixedOutputPath = dir.File("shot");
    job.CaptureFullScreen();
    ASSERT_EQ(job.LastError, "");
    EXPECT_EQ(Sha256Of(dir.File("shot")), c.sha256);
  }
}

}  // namespace
}  // namespace velnor
