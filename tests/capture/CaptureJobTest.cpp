#include "capture/CaptureJob.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"

namespace velnor {
namespace {

using test::DecodedImage;
using test::DecodeWithPillow;
using test::FakeScreenSource;
using test::TempDir;

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Every root pixel has its own colour, so a shifted or flipped copy shows.
std::uint32_t RootColour(int x, int y) {
  return (static_cast<std::uint32_t>(10 + x * 5) << 16) |
         (static_cast<std::uint32_t>(10 + y * 7) << 8) | 0x80u;
}

Bitmap MakeRoot(int width, int height) {
  Bitmap root(width, height, PixelFormat::Xrgb32());
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = root.Row(y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = RootColour(x, y);
      std::uint8_t* p = row + std::ptrdiff_t{4} * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      p[3] = 0;
    }
  }
  return root;
}

class RecordingHost final : public CaptureHost {
 public:
  RecordingHost(std::vector<std::string>& log, const bool& capturing)
      : log_(log), capturing_(capturing) {}
  bool cursorOn = false;

  void SetTrayIcon(TrayIconKind icon) override {
    log_.push_back(std::string(icon == TrayIconKind::Capture ? "icon capture" : "icon program") +
                   (capturing_ ? " (busy)" : " (idle)"));
  }
  bool CursorOptionOn() override { return cursorOn; }
  void ShotCountTaken() override {
    log_.push_back("count taken");
    if (countTaken) countTaken();
  }
  std::function<void()> countTaken;

 private:
  std::vector<std::string>& log_;
  const bool& capturing_;
};

class CaptureJobTest : public ::testing::Test {
 protected:
  CaptureJobTest() : screen(log), host(log, job.Capturing) {
    screen.root = MakeRoot(40, 30);
    screen.monitor = {8, 4, 32, 24};  // 24 x 20, not at the root's origin
    job.Snapshot.SaveFormat = SaveFormat::Png;
    job.Snapshot.NameMode = 1;
    job.Snapshot.SavePath = dir.Path().string() + "/";
    job.ShotCount = 7;
    job.Clock = [this] {
      log.push_back("clock");
      return LocalTime{3, 7, 9, 5, 2};
    };
  }

  std::vector<std::string> Files(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Decodes `path` with Pillow and compares every pixel with `expected`.
  void ExpectPixels(const std::string& path, int width, int height,
                    const std::function<std::uint32_t(int, int)>& expected) const {
#ifdef _WIN32
    // Pillow is a Linux program: on Windows the file must be there, and the
    // shot-bytes test pins what is in it.
    (void)width, (void)height, (void)expected;
    EXPECT_FALSE(test::ReadFileBytes(path).empty()) << path;
    return;
#endif
    std::optional<DecodedImage> image = DecodeWithPillow(path);
    ASSERT_TRUE(image) << path;
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(image->At(x, y), expected(x, y)) << "pixel " << x << "," << y << " of " << path;
      }
    }
  }

  // The screen as the monitor shows it, image coordinates.
  std::uint32_t ScreenColour(int x, int y) const {
    return RootColour(screen.monitor.left + x, screen.monitor.top + y);
  }

  TempDir dir;
  std::vector<std::string> log;
  CaptureJob job{screen, host};
  FakeScreenSource screen;
  RecordingHost host;
};

TEST_F(CaptureJobTest, FullScreenSwapsIconsAroundGrabAndSaveAndTouchesNoCursor) {
  job.Snapshot.NameMode = 0;
  job.CaptureFullScreen();
  EXPECT_EQ(log, (std::vector<std::string>{"icon capture (busy)", "monitor", "grab", "clock",
                                           "icon program (busy)"}));
  EXPECT_FALSE(job.Capturing);
  EXPECT_EQ(job.ShotCount, 8);
  EXPECT_EQ(job.LastError, "");
  std::string path = dir.File("3月7日9時5分2秒.png");
  EXPECT_EQ(job.LastPath, path);
  ExpectPixels(path, 24, 20, [this](int x, int y) { return ScreenColour(x, y); });
}

TEST_F(CaptureJobTest, PrepareReadiesThePrimaryMonitorSilently) {
  job.Prepare();
  screen.refuseGrab = true;
  job.Prepare();  // a refusal is the next shot's to meet, not an error here
  EXPECT_EQ(log,
            (std::vector<std::string>{"monitor", "prepare 24x20", "monitor", "prepare 24x20"}));
  EXPECT_EQ(job.ShotCount, 7);
  EXPECT_FALSE(job.Capturing);
  EXPECT_TRUE(Files(dir.Path()).empty());
}

TEST_F(CaptureJobTest, ActiveWindowFixesWindowBeforeGrabAndReadsItsRectangleAfterCursor) {
  host.cursorOn = true;
  screen.foreground = 77;
  screen.windowRect = Rect{10, 6, 20, 16};
  job.Snapshot.NameMode = 2;
  job.CaptureActiveWindow();
  EXPECT_EQ(log,
            (std::vector<std::string>{"icon capture (busy)", "foreground", "monitor", "grab",
                                      "cursor", "window rect 77", "clock", "icon program (busy)"}));
  EXPECT_FALSE(job.Capturing);
  ExpectPixels(dir.File("ScreenShot_3月7日9時5分2秒.png"), 10, 10,
               [](int x, int y) { return RootColour(10 + x, 6 + y); });
}

TEST_F(CaptureJobTest, CursorIsPlacedByItsHotspotRelativeToTheMonitorAndClipped) {
  // 3 x 2 cursor: opaque red, green, blue / transparent, opaque black, opaque white.
  const std::vector<std::uint32_t> argb = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                           0x00000000u, 0xFF000000u, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    int x, y, xHotspot, yHotspot;
  };
  const Case cases[] = {
      {"inside, hotspot in the middle", 18, 14, 1, 1},
      {"bottom-right corner, clipped", 31, 23, 0, 0},
      {"top-left corner, clipped", 8, 4, 2, 1},
  };
  host.cursorOn = true;
  job.Snapshot.SaveFormat = SaveFormat::Bmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.cursor = CursorImage{c.x, c.y, c.xHotspot, c.yHotspot, 3, 2, argb};
    job.CaptureFullScreen();
    int left = c.x - c.xHotspot - screen.monitor.left;
    int top = c.y - c.yHotspot - screen.monitor.top;
    ExpectPixels(job.LastPath, 24, 20, [&](int x, int y) -> std::uint32_t {
      int cx = x - left, cy = y - top;
      if (cx >= 0 && cx < 3 && cy >= 0 && cy < 2) {
        std::uint32_t pixel = argb[static_cast<std::size_t>(cy) * 3 + static_cast<std::size_t>(cx)];
        if ((pixel >> 24) == 0xFF) return pixel & 0xFFFFFF;
      }
      return ScreenColour(x, y);
    });
  }

  // A cursor that cannot be determined leaves the shot as the screen shows it.
  screen.cursor.reset();
  job.CaptureFullScreen();
  ExpectPixels(job.LastPath, 24, 20, [this](int x, int y) { return ScreenColour(x, y); });
}

TEST_F(CaptureJobTest, WindowCutOutIsOneToOneAndWhiteOutsideTheScreen) {
  struct Case {
    const char* name;
    WindowId foreground;
    std::optional<Rect> rect;
    Rect expected;  // the area of the root the image shows
  };
  const Case cases[] = {
      {"inside the screen", 5, Rect{10, 6, 20, 16}, {10, 6, 20, 16}},
      {"past the right and bottom edges", 5, Rect{26, 18, 36, 28}, {26, 18, 36, 28}},
      {"larger than the screen", 5, Rect{4, 0, 36, 28}, {4, 0, 36, 28}},
      {"no foreground window", 0, Rect{10, 6, 20, 16}, {8, 4, 32, 24}},
      {"rectangle cannot be read", 5, std::nullopt, {8, 4, 32, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.foreground = c.foreground;
    screen.windowRect = c.rect;
    job.CaptureActiveWindow();
    ASSERT_EQ(job.LastError, "");
    const Rect& m = screen.monitor;
    ExpectPixels(job.LastPath, c.expected.Width(), c.expected.Height(), [&](int x, int y) {
      int rx = c.expected.left + x, ry = c.expected.top + y;
      bool onScreen = rx >= m.left && rx < m.right && ry >= m.top && ry < m.bottom;
      return onScreen ? RootColour(rx, ry) : kWhite;
    });
  }
}

TEST_F(CaptureJobTest, WindowImageKeepsAnIndexedScreenFormatAndItsColours) {
  std::vector<RgbQuad> table(256);
  for (int i = 0; i < 255; ++i) {
    table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i / 2),
                                          static_cast<std::uint8_t>(255 - i),
                                          static_cast<std::uint8_t>(i), 0};
  }
  table[255] = {255, 255, 255, 0};
  auto colour = [&table](int index) {
    const RgbQuad& q = table[static_cast<std::size_t>(index)];
    return (std::uint32_t{q.red} << 16) | (std::uint32_t{q.green} << 8) | q.blue;
  };
  auto index = [](int x, int y) { return (x + y * 3) % 200; };
  Bitmap root(40, 30, PixelFormat::Indexed(8), table);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) root.Row(y)[x] = static_cast<std::uint8_t>(index(x, y));
  }
  screen.root = root;
  screen.foreground = 9;
  screen.windowRect = Rect{26, 18, 36, 28};
  job.Snapshot.SaveFormat = SaveFormat::Bmp;
  job.CaptureActiveWindow();
  ASSERT_EQ(job.LastPath, dir.File("ScreenShot007.bmp"));
  ExpectPixels(job.LastPath, 10, 10, [&](int x, int y) {
    int rx = 26 + x, ry = 18 + y;
    return rx < 32 && ry < 24 ? colour(index(rx, ry)) : kWhite;
  });
}

TEST_F(CaptureJobTest, JpegTakesTheLowByteOfTheQualityAndIsProgressive) {
  job.Snapshot.SaveFormat = SaveFormat::Jpeg;
  auto shoot = [this](std::int32_t quality) {
    job.Snapshot.JpegQuality = quality;
    job.CaptureFullScreen();
    EXPECT_EQ(job.LastError, "");
    return test::ReadFileBytes(job.LastPath);
  };
  std::vector<std::uint8_t> q100 = shoot(100);
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot007.jpg"));
  std::vector<std::uint8_t> q356 = shoot(356);  // 0x164: low byte 100
  std::vector<std::uint8_t> q50 = shoot(50);
  EXPECT_EQ(q100, q356);
  EXPECT_NE(q100, q50);
  const std::uint8_t sof2[] = {0xFF, 0xC2};
  EXPECT_NE(std::search(q100.begin(), q100.end(), std::begin(sof2), std::end(sof2)), q100.end());
  EXPECT_EQ(job.ShotCount, 10);
#ifndef _WIN32  // Pillow is a Linux program
  std::optional<DecodedImage> image = DecodeWithPillow(dir.File("ScreenShot009.jpg"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, "JPEG");
  EXPECT_EQ(image->width, 24);
  EXPECT_EQ(image->height, 20);
#endif
}

TEST_F(CaptureJobTest, UnknownFormatWritesNothingButCounts) {
  for (std::int32_t format : {3, -1}) {
    job.Snapshot.SaveFormat = SaveFormatOf(format);
    log.clear();
    std::int32_t before = job.ShotCount;
    job.CaptureFullScreen();
    EXPECT_EQ(job.ShotCount, before + 1);
    EXPECT_EQ(job.LastError, "");
    EXPECT_EQ(log.back(), "icon program (busy)");
    EXPECT_FALSE(job.Capturing);
  }
  EXPECT_TRUE(Files(dir.Path()).empty());
}

// A name is never negative: after the largest number comes 1. Where the
// count is kept, the names that exist are skipped, the largest included.
TEST_F(CaptureJobTest, AfterTheLargestNumberComesOne) {
  job.ShotCount = INT32_MAX;
  job.CaptureFullScreen();
  ASSERT_EQ(job.LastError, "");
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot2147483647.png"));
  EXPECT_EQ(job.ShotCount, 1);
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot001.png"));
  EXPECT_EQ(job.ShotCount, 2);

  job.Snapshot.KeepCount = true;
  job.ShotCount = INT32_MAX;
  job.CaptureFullScreen();
  ASSERT_EQ(job.LastError, "");
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot002.png"));
  EXPECT_EQ(job.ShotCount, 3);
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"ScreenShot001.png", "ScreenShot002.png",
                                                         "ScreenShot2147483647.png"}));
}

// With the count kept, a counter name never replaces a file: a count left
// behind (a store that failed, a kill between the file and the store) moves
// on past the names taken, and the next number is handed over to be stored
// before the file gets its name. Also when another program takes the name
// between the look and the naming.
TEST_F(CaptureJobTest, KeptCountSkipsTakenNamesAndIsHandedOverBeforeTheName) {
  job.Snapshot.KeepCount = true;
  const std::vector<std::uint8_t> mine = {'m', 'i', 'n', 'e'};
  for (const char* name : {"ScreenShot007.png", "ScreenShot008.png"}) {
    std::ofstream(dir.File(name), std::ios::binary) << "mine";
  }
  std::vector<std::string> seen;  // at each hand-over: the count, and whether 009 had a file
  host.countTaken = [&] {
    seen.push_back(std::to_string(job.ShotCount) +
                   (std::filesystem::exists(dir.File("ScreenShot009.png")) ? " 009" : " -"));
    // The first time, another program takes the name just handed out.
    if (seen.size() == 1) std::ofstream(dir.File("ScreenShot009.png")) << "mine";
  };
  job.CaptureFullScreen();
  ASSERT_EQ(job.LastError, "");
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot010.png"));
  EXPECT_EQ(job.ShotCount, 11);
  EXPECT_EQ(seen, (std::vector<std::string>{"10 -", "11 009"}));
  for (const char* name : {"ScreenShot007.png", "ScreenShot008.png", "ScreenShot009.png"}) {
    EXPECT_EQ(test::ReadFileBytes(dir.File(name)), mine) << name;
  }
  ExpectPixels(job.LastPath, 24, 20, [this](int x, int y) { return ScreenColour(x, y); });

  // A shot that fails gives the number back: the folder went away.
  host.countTaken = nullptr;
  job.Snapshot.SavePath = dir.File("gone/");
  job.CaptureFullScreen();
  EXPECT_NE(job.LastError, "");
  EXPECT_EQ(job.ShotCount, 11);

  // Not kept, the counter writes over its earlier series as designed.
  job.Snapshot.SavePath = dir.File("");
  job.Snapshot.KeepCount = false;
  job.ShotCount = 7;
  log.clear();
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot007.png"));
  EXPECT_EQ(job.ShotCount, 8);
  EXPECT_NE(test::ReadFileBytes(dir.File("ScreenShot007.png")), mine);
  EXPECT_EQ(std::count(log.begin(), log.end(), "count taken"), 0);
}

TEST_F(CaptureJobTest, FailedShotKeepsTheCounterButFreesTheJob) {
  std::filesystem::create_directory(dir.Path() / "sub");
  struct Case {
    const char* name;
    std::string savePath;
    std::string nameText;
    bool refuseGrab;
    std::string error;
  };
  const std::string root = dir.Path().string();
  const Case cases[] = {
      {"folder removed", root + "/gone/", "ScreenShot", false,
       "ファイル " + root + "/gone/ScreenShot007.png を作成できません"},
      {"name leads into another folder", root + "/", "sub/x", false,
       "ファイル名に使えない文字 sub/x"},
      {"display refuses the grab", root + "/", "ScreenShot", true, "grab refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.Snapshot.SavePath = c.savePath;
    job.Snapshot.NameText = c.nameText;
    screen.refuseGrab = c.refuseGrab;
    log.clear();
    job.CaptureFullScreen();
    EXPECT_EQ(job.LastError, c.error);
    EXPECT_EQ(job.ShotCount, 7);
    EXPECT_EQ(log.front(), "icon capture (busy)");
    EXPECT_EQ(log.back(), "icon program (busy)");
    EXPECT_FALSE(job.Capturing);
  }
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(Files(dir.Path() / "sub").empty());

  // Once the folder is back, the next shot goes through.
  screen.refuseGrab = false;
  job.Snapshot.NameText = "ScreenShot";
  job.Snapshot.SavePath = root + "/gone/";
  std::filesystem::create_directory(dir.Path() / "gone");
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastError, "");
  EXPECT_EQ(job.ShotCount, 8);
  EXPECT_TRUE(std::filesystem::exists(dir.File("gone/ScreenShot007.png")));
}

// The clock stands still: every shot falls in the same second.
TEST_F(CaptureJobTest, DateTimeNamesNeverReplaceAnEarlierShot) {
  job.Snapshot.SaveFormat = SaveFormat::Bmp;
  for (std::int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    job.Snapshot.NameMode = mode;
    const std::string stem = dir.File(mode == 0 ? "3月7日9時5分2秒" : "ScreenShot_3月7日9時5分2秒");
    std::vector<std::vector<std::uint8_t>> shots;
    for (int shot = 0; shot < 3; ++shot) {
      screen.root = MakeRoot(40, 30);
      screen.root.Row(4)[std::ptrdiff_t{8} * 4] =
          static_cast<std::uint8_t>(shot);  // each shot its own picture
      job.CaptureFullScreen();
      ASSERT_EQ(job.LastError, "");
      EXPECT_EQ(job.LastPath,
                shot == 0 ? stem + ".bmp" : stem + "_" + std::to_string(shot + 1) + ".bmp");
      shots.push_back(test::ReadFileBytes(job.LastPath));
    }
    EXPECT_EQ(test::ReadFileBytes(stem + ".bmp"), shots[0]);
    EXPECT_EQ(test::ReadFileBytes(stem + "_2.bmp"), shots[1]);
    EXPECT_NE(shots[0], shots[1]);
  }
  EXPECT_EQ(Files(dir.Path()).size(), 6u);

  // The counter's names replace, as a reset counter is meant to.
  job.Snapshot.NameMode = 1;
  job.ShotCount = 7;
  job.CaptureFullScreen();
  job.ShotCount = 7;
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastPath, dir.File("ScreenShot007.bmp"));
  EXPECT_EQ(Files(dir.Path()).size(), 7u);
}

// A name text near the file system's limit: every shot of one second stays,
// the number taking its room from the name text (a whole character at a
// time), never from the date and time. Where the name text has no room to
// give, the error names the numbered file that could not be made.
TEST_F(CaptureJobTest, NumberedNamesAtTheLimitGiveUpNameText) {
  VELNOR_LINUX_ONLY("the path limit of Linux");
  job.Snapshot.SaveFormat = SaveFormat::Bmp;
  job.Snapshot.NameMode = 2;
  job.Clock = [] { return LocalTime{12, 31, 23, 59, 59}; };
  const std::string date = "_12月31日23時59分59秒";
  std::string kanji;
  for (int i = 0; i < 74; ++i) kanji += "画";
  job.Snapshot.NameText = "ab" + kanji;  // 224 bytes: the first name has 254
  const std::string cut = dir.File("ab" + kanji.substr(0, kanji.size() - 3) + date);
  for (int shot = 1; shot <= 12; ++shot) {
    SCOPED_TRACE(shot);
    job.CaptureFullScreen();
    ASSERT_EQ(job.LastError, "");
    EXPECT_EQ(job.LastPath, shot == 1 ? dir.File(job.Snapshot.NameText + date + ".bmp")
                                      : cut + "_" + std::to_string(shot) + ".bmp");
  }
  EXPECT_EQ(Files(dir.Path()).size(), 12u);

  job.Snapshot.NameText = "a";
  job.Snapshot.SavePath = test::MakeFolderOfLength(dir, PATH_MAX - 1 - (1 + date.size() + 4));
  job.CaptureFullScreen();
  ASSERT_EQ(job.LastError, "");
  job.CaptureFullScreen();
  const std::string numbered = job.Snapshot.SavePath + "a" + date + "_2.bmp";
  EXPECT_EQ(job.LastPath, numbered);
  EXPECT_EQ(job.LastError, "ファイル " + numbered + " を作成できません");
  EXPECT_EQ(job.LastShotFailure().systemError, ENAMETOOLONG);
  EXPECT_EQ(Files(job.Snapshot.SavePath), std::vector<std::string>{"a" + date + ".bmp"});
}

#ifndef _WIN32
// Killed writers, locks, links, other users' files and FIFOs are Linux's
// here; Windows has its own test of the leftovers (windows/SystemPartsTest).
// A shot removes what shots killed while writing left in its folder: this
// user's regular files under our temporary names, with a picture's first
// bytes (or none), that no writer holds and nothing touched for a minute.
TEST_F(CaptureJobTest, ShotRemovesTheLeftoversOfKilledShots) {
  const std::string png = "\x89PNG\r\n\x1A\n";
  const std::time_t old = std::time(nullptr) - 120;
  auto make = [&](const std::string& name, const std::string& bytes, bool aged = true) {
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    if (aged) {
      const timespec times[2] = {{old, 0}, {old, 0}};
      ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  };
  // A shot killed in the middle of its PNG file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OutputFile file(dir.File("killed.png"), ExistingFile::KeepAndNumber);
    file.Write(png.data(), png.size());
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(Files(dir.Path()).size(), 1u);
  const std::string killed = Files(dir.Path())[0];
  const timespec times[2] = {{old, 0}, {old, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(killed).c_str(), times, 0), 0);

  make(".3月7日9時5分2秒.bmp.0123456789ab", "BM\x36");
  make(".empty.jpg.00000000000a", "");
  make(".j.jpg.00000000000b", "\xFF\xD8\xFF\xE0");
  const std::vector<std::string> kept = {
      ".a.png.0123456789AB",      // not our digits
      ".held.png.0123456789ad",   // a writer holds it
      ".link.png.0123456789af",   // a symbolic link
      ".notes.txt.0123456789ae",  // not a picture
      ".other.png.0123456789b0",  // another user's (when run as root)
      ".x.png.tmp",               // not our name
      ".young.png.0123456789ac",  // touched a moment ago
      "ScreenShot007.png",        // the shot itself
      "plain.png.0123456789ab",   // not hidden
      "target.png",
  };
  make(".a.png.0123456789AB", png);
  make(".held.png.0123456789ad", png);
  const int held = ::open(dir.File(".held.png.0123456789ad").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  make("target.png", png);
  std::filesystem::create_symlink(dir.File("target.png"), dir.File(".link.png.0123456789af"));
  ::utimensat(AT_FDCWD, dir.File(".link.png.0123456789af").c_str(), times, AT_SYMLINK_NOFOLLOW);
  make(".notes.txt.0123456789ae", "notes");
  make(".other.png.0123456789b0", png);
  if (::geteuid() == 0) ::lchown(dir.File(".other.png.0123456789b0").c_str(), 65534, 65534);
  make(".x.png.tmp", png);
  make(".young.png.0123456789ac", png, false);
  make("plain.png.0123456789ab", png);
  std::filesystem::create_directory(dir.Path() / ".dir.png.0123456789b1");

  job.CaptureFullScreen();
  ASSERT_EQ(job.LastError, "");
  std::vector<std::string> expected = kept;
  expected.push_back(".dir.png.0123456789b1");
  // Without root no file of another user can be made: that one is ours.
  if (::geteuid() != 0) std::erase(expected, ".other.png.0123456789b0");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(dir.Path()), expected);
  EXPECT_EQ(test::ReadFileBytes(dir.File("target.png")).size(), png.size());
  ::close(held);
}

// Only a regular file is replaced: a FIFO at the shot's name fails the shot
// at once instead of waiting for a reader, and stays as it was.
TEST_F(CaptureJobTest, FifoAtTheNameFailsTheShotAtOnce) {
  const std::string path = dir.File("ScreenShot007.png");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastError, "ファイル " + path + " を作成できません");
  EXPECT_EQ(job.LastPath, path);
  EXPECT_EQ(job.ShotCount, 7);
  EXPECT_FALSE(job.Capturing);
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ScreenShot007.png"});
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}
#endif

TEST_F(CaptureJobTest, FixedOutputPathIsWrittenExactly) {
  job.FixedOutputPath = dir.File("exact.name");
  job.Snapshot.SaveFormat = SaveFormat::Bmp;
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastPath, dir.File("exact.name"));
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"exact.name"});
  ExpectPixels(job.LastPath, 24, 20, [this](int x, int y) { return ScreenColour(x, y); });

  // Asked for again, the same file is written again.
  job.CaptureFullScreen();
  EXPECT_EQ(job.LastPath, dir.File("exact.name"));
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"exact.name"});
}

}  // namespace
}  // namespace velnor
