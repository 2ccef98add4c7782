// velnortool-shot as a script runs it: a private X server showing the desktop
// fixture, the files judged by Pillow against that fixture.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "capture/CaptureJob.h"
#include "support/FakeScreenSource.h"
#include "support/ImageOracle.h"
#include "support/JapaneseLocale.h"

namespace velnor {
namespace {

using test::DecodedImage;
using test::DecodeWithPillow;
using test::ShellQuote;
using test::TempDir;

using Outcome = test::ScriptOutcome;

class ShotToolTest : public ::testing::Test {
 protected:
  // Runs `script` under /bin/sh with TOOL naming velnortool-shot and FIXTURE
  // the desktop picture; its stdout and stderr are kept apart.
  Outcome RunScript(const std::string& script) {
    return test::RunScript(dir,
                           "TOOL=" + ShellQuote(VELNOR_SHOT_TOOL) + " FIXTURE=" +
                               ShellQuote(test::FixturesDir() + "/desktop-1920x1080.png"),
                           script);
  }

  // `tool_args` run inside a fresh 1920x1080x24 X session whose root window
  // shows the fixture; `session_options` go to with-xsession.sh.
  Outcome Shoot(const std::string& toolArgs, const std::string& sessionOptions = "",
                const std::string& before = "") {
    std::string inner =
        "display -window root \"$FIXTURE\" 2>/dev/null; " + before + "\"$TOOL\" " + toolArgs;
    return RunScript(std::string(VELNOR_XSESSION) + " --size 1920x1080 --depth 24 " +
                     sessionOptions + " -- sh -c " + ShellQuote(inner));
  }

  std::string Quoted(const std::string& name) const { return ShellQuote(dir.File(name)); }

  TempDir dir;
};

TEST_F(ShotToolTest, EachFormatWritesTheScreenAndPrintsThePath) {
  std::optional<DecodedImage> fixture =
      DecodeWithPillow(test::FixturesDir() + "/desktop-1920x1080.png");
  ASSERT_TRUE(fixture);
  struct Case {
    const char* args;
    const char* file;
    const char* format;
    bool exact;
  };
  const Case cases[] = {
      {"--format bmp --dir DIR --name-mode 1 --count 41", "ScreenShot041.bmp", "BMP", true},
      {"--dir DIR/ --name-mode 1 --name 画面 --count -5", "画面-005.png", "PNG", true},
      {"--format jpeg --quality 90 --output DIR/exact.name", "exact.name", "JPEG", false},
      // Without --format the output file's extension chooses.
      {"--output DIR/by-extension.BMP", "by-extension.BMP", "BMP", true},
      {"--quality 90 --output DIR/by-extension.jpeg", "by-extension.jpeg", "JPEG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    args.replace(args.find("DIR"), 3, ShellQuote(dir.Path().string()));
    Outcome outcome = Shoot(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, dir.File(c.file) + "\n");
    EXPECT_EQ(outcome.err, "");
    std::optional<DecodedImage> image = DecodeWithPillow(dir.File(c.file));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, c.format);
    ASSERT_EQ(image->width, 1920);
    ASSERT_EQ(image->height, 1080);
    if (c.exact) {
      EXPECT_TRUE(image->rgb == fixture->rgb) << "pixels differ from the screen";
    } else {
      // JPEG at quality 90: close to the screen on average (about 6 levels on
      // this busy desktop), not equal; swapped channels or rows are far off.
      long total = 0;
      for (std::size_t i = 0; i < image->rgb.size(); ++i)
        total += std::abs(image->rgb[i] - fixture->rgb[i]);
      EXPECT_LT(static_cast<double>(total) / static_cast<double>(image->rgb.size()), 12.0);
    }
  }
}

// The tool takes its own way to a file (its own heap, the plain get-image,
// its libraries linked in, BMP rows written from the grab): its PNG and JPEG
// must be byte for byte what the capture job writes from the same pixels,
// here the pixels of the tool's own BMP of the same screen.
TEST_F(ShotToolTest, FilesAreTheCaptureJobsBytesForTheSameScreen) {
  std::string both = "\"$TOOL\" --format bmp --output " + Quoted("tool.bmp") + " >/dev/null && " +
                     "\"$TOOL\" --format jpeg --quality 90 --output " + Quoted("tool.jpg") +
                     " >/dev/null && ";
  Outcome outcome = Shoot("--format png --output " + Quoted("tool.png"), "", both);
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const std::vector<std::uint8_t> bmp = test::ReadFileBytes(dir.File("tool.bmp"));
  constexpr int kWidth = 1920, kHeight = 1080;
  constexpr std::size_t kRowsAt = 54, kStride = std::size_t{kWidth} * 4;
  ASSERT_EQ(bmp.size(), kRowsAt + kStride * kHeight);
  std::vector<std::string> log;
  test::FakeScreenSource screen(log);
  screen.root = Bitmap(kWidth, kHeight, PixelFormat::Xrgb32());
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(screen.root.Row(y),
                bmp.data() + kRowsAt + static_cast<std::size_t>(kHeight - 1 - y) * kStride,
                kStride);
  }
  screen.monitor = Rect{0, 0, kWidth, kHeight};
  struct QuietHost final : CaptureHost {
    void SetTrayIcon(TrayIconKind) override {}
    bool CursorOptionOn() override { return false; }
  } host;
  const struct {
    std::int32_t format;
    const char* tool;
  } cases[] = {{0, "tool.bmp"}, {1, "tool.jpg"}, {2, "tool.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    CaptureJob job(screen, host);
    job.Snapshot.SaveFormat = SaveFormatOf(c.format);
    job.Snapshot.JpegQuality = 90;
    job.FixedOutputPath = dir.File("job");
    job.CaptureFullScreen();
    ASSERT_EQ(job.LastError, "");
    EXPECT_TRUE(test::ReadFileBytes(dir.File("job")) == test::ReadFileBytes(dir.File(c.tool)));
  }
}

TEST_F(ShotToolTest, DefaultNameIsTheDateAndTimeInTheCurrentFolder) {
  Outcome outcome = RunScript("cd " + ShellQuote(dir.Path().string()) + " && " + VELNOR_XSESSION +
                              " --size 320x200 -- \"$TOOL\"");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // ./<month>月<day>日<hour>時<minute>分<second>秒.png
  EXPECT_TRUE(std::regex_match(outcome.out,
                               std::regex("\\./[0-9]+月[0-9]+日[0-9]+時[0-9]+分[0-9]+秒\\.png\n")))
      << outcome.out;
  std::optional<DecodedImage> image =
      DecodeWithPillow(dir.Path().string() + "/" + outcome.out.substr(2, outcome.out.size() - 3));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
}

TEST_F(ShotToolTest, WindowShotIsTheActiveWindowWithItsFrame) {
  std::string before =
      "xmessage -geometry 400x300+200+150 hello & "
      "xdotool search --sync --class xmessage windowactivate --sync >/dev/null 2>&1; ";
  Outcome outcome = Shoot("--window --format png --output " + Quoted("window.png"), "--wm", before);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::optional<DecodedImage> image = DecodeWithPillow(dir.File("window.png"));
  ASSERT_TRUE(image);
  // The client area plus the window manager's frame, far from the screen's size.
  EXPECT_GE(image->width, 400);
  EXPECT_LT(image->width, 480);
  EXPECT_GE(image->height, 300);
  EXPECT_LT(image->height, 380);
}

TEST_F(ShotToolTest, CursorIsPaintedOnlyWhenAsked) {
  std::string move = "xdotool mousemove 900 500; ";
  ASSERT_EQ(Shoot("--output " + Quoted("plain.png"), "", move).status, 0);
  ASSERT_EQ(Shoot("--cursor --output " + Quoted("cursor.png"), "", move).status, 0);
  std::optional<DecodedImage> plain = DecodeWithPillow(dir.File("plain.png"));
  std::optional<DecodedImage> cursor = DecodeWithPillow(dir.File("cursor.png"));
  ASSERT_TRUE(plain && cursor);
  int changed = 0, changedFarAway = 0;
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1920; ++x) {
      if (plain->At(x, y) == cursor->At(x, y)) continue;
      ++changed;
      if (x < 900 - 64 || x > 900 + 64 || y < 500 - 64 || y > 500 + 64) ++changedFarAway;
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(changedFarAway, 0);
}

TEST_F(ShotToolTest, CountNextFollowsTheHighestCounterInTheFolder) {
  // Only names the counter mode writes for this name text count: not
  // "0099" (no name maker writes it), not another name text.
  for (const char* name : {"ScreenShot007.png", "ScreenShot012.jpg", "ScreenShot-003.bmp",
                           "ScreenShot0099.png", "ScreenShotX500.png", "Other100.png"}) {
    std::ofstream(dir.File(name)) << 'x';
  }
  std::string args = "--dir " + ShellQuote(dir.Path().string()) + " --name-mode 1 --count next";
  Outcome outcome = Shoot(args, "", "\"$TOOL\" " + args + " && ");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            dir.File("ScreenShot013.png") + "\n" + dir.File("ScreenShot014.png") + "\n");
  EXPECT_EQ(test::ReadFileBytes(dir.File("ScreenShot012.jpg")), std::vector<std::uint8_t>{'x'});

  // An empty folder starts at 1.
  std::string empty = dir.File("empty");
  ASSERT_EQ(test::RunCommand("mkdir " + ShellQuote(empty)), 0);
  outcome = Shoot("--dir " + ShellQuote(empty) + " --name-mode 1 --name n --count next");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, empty + "/n001.png\n");

  // After the largest number comes 1, and the names taken are skipped.
  std::ofstream(empty + "/n2147483647.png") << 'x';
  outcome = Shoot("--dir " + ShellQuote(empty) + " --name-mode 1 --name n --count next");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, empty + "/n002.png\n");
}

// Every failure is one line on stderr: the program's name, what failed and
// the system's reason.
TEST_F(ShotToolTest, FailuresAreOneLineWithTheSystemsReason) {
  std::string session = std::string(VELNOR_XSESSION) + " --size 320x200 -- \"$TOOL\" ";
  std::string missing = dir.File("no/such/x.png");
  Outcome outcome =
      RunScript("LANG=C.UTF-8; export LANG; " + session + "--output " + ShellQuote(missing));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "velnortool-shot: cannot create " + missing + ": No such file or directory\n");

  outcome = RunScript("unset LANGUAGE LC_ALL LC_MESSAGES LANG; " + session + "--dir " +
                      Quoted("gone") + " --name-mode 1");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "velnortool-shot: cannot create " + dir.File("gone/ScreenShot001.png") +
                             ": No such file or directory\n");

  // A FIFO is no file for a shot: refused at once, never waited on.
  std::string fifo = dir.File("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  outcome = RunScript("LANG=C.UTF-8; export LANG; " + session + "--output " + ShellQuote(fifo));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("velnortool-shot: cannot create " + fifo + ": ", 0), 0u)
      << outcome.err;

  // The reason reads in the line's language and characters, as the C
  // library's own tools print it: Japanese in UTF-8 for a Japanese line
  // (where the system has the locale and the translation), English for an
  // English line whatever LANGUAGE asks.
  std::string why;
  const std::optional<std::string> localePath = test::JapaneseLocalePath(&why);
  const std::string locales = localePath ? "LOCPATH=" + ShellQuote(*localePath) + "; " : "";
  outcome = RunScript(locales + "LANG=ja_JP.UTF-8; export LOCPATH LANG; " + session + "--output " +
                      ShellQuote(missing));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err.rfind("velnortool-shot: ファイル " + missing + " を作成できません: ", 0),
            0u)
      << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  if (localePath) {
    EXPECT_EQ(outcome.err, "velnortool-shot: ファイル " + missing +
                               " を作成できません: そのようなファイルやディレクトリはありません\n");
  }
  outcome = RunScript(locales + "LANG=C.UTF-8 LANGUAGE=ja; export LOCPATH LANG LANGUAGE; " +
                      session + "--output " + ShellQuote(missing));
  EXPECT_EQ(outcome.err,
            "velnortool-shot: cannot create " + missing + ": No such file or directory\n");

  outcome = RunScript("unset LANG LC_ALL; DISPLAY=:4711 \"$TOOL\" --output " + Quoted("x.png"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "velnortool-shot: cannot open display \":4711\"\n");

  outcome = RunScript("LANG=ja_JP.UTF-8 DISPLAY=:4711 \"$TOOL\" --output " + Quoted("x.png"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "velnortool-shot: ディスプレイ \":4711\" を開けません\n");
  if (!localePath) GTEST_SKIP() << "the Japanese reason was not checked: " << why;
}

TEST_F(ShotToolTest, BadArgumentsExitTwoWithOneLineBeforeTouchingTheDisplay) {
  const char* cases[] = {
      "--format gif",
      "--format",
      "--quality abc",
      "--quality 1.5",
      "--quality 101",
      "--quality -1",
      "--count ' 7 '",
      "--count nex",
      "--name-mode 3",
      "--name-mode -1",
      "--output a.png --dir b",
      "--output a.png --count 2",
      "--format png --output a.jpg",
      "--format jpeg --output a.BMP",
      "--bogus",
      "stray",
      "--name '' --name-mode 1",
      "--window=yes",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    Outcome outcome =
        RunScript("unset DISPLAY LANGUAGE LC_ALL LC_MESSAGES LANG; \"$TOOL\" " + std::string(args));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    std::size_t end = outcome.err.find('\n');
    ASSERT_NE(end, std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("velnortool-shot: ", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.substr(end + 1), "Try 'velnortool-shot --help' for more information.\n");
  }
}

// LANGUAGE, LC_ALL, LC_MESSAGES and LANG choose the language as gettext
// does: the first locale variable set names the locale, LANGUAGE's list
// goes first unless that locale is C.
TEST_F(ShotToolTest, MessagesFollowTheUsersLanguage) {
  const std::string english =
      "velnortool-shot: unknown argument '--bogus'\n"
      "Try 'velnortool-shot --help' for more information.\n";
  const std::string japanese =
      "velnortool-shot: 不明な引数 '--bogus'\n"
      "詳しくは 'velnortool-shot --help' を実行してください。\n";
  const struct {
    const char* environment;
    bool japanese;
  } cases[] = {
      {"", false},
      {"LANG=C.UTF-8", false},
      {"LANG=en_US.UTF-8", false},
      {"LANG=ja_JP.UTF-8", true},
      {"LANG=ja_JP.eucJP", true},
      {"LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8", true},
      {"LANG=ja_JP.UTF-8 LC_ALL=en_US.UTF-8", false},
      {"LANG=en_US.UTF-8 LANGUAGE=ja", true},
      {"LANG=ja_JP.UTF-8 LANGUAGE=fr:en:ja", false},
      {"LANG=C LANGUAGE=ja", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    Outcome outcome = RunScript("unset DISPLAY LANGUAGE LC_ALL LC_MESSAGES LANG; " +
                                std::string(c.environment) + " \"$TOOL\" --bogus");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, c.japanese ? japanese : english);
  }
}

TEST_F(ShotToolTest, HelpAndVersion) {
  Outcome help = RunScript("unset DISPLAY; \"$TOOL\" --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(
      help.out.rfind("usage: velnortool-shot [--window] [--cursor] [--format bmp|jpeg|png]", 0),
      0u);
  EXPECT_EQ(help.err, "");
  Outcome version = RunScript("unset DISPLAY; \"$TOOL\" --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velnortool-shot 1.0.1.0\nAutomatic Screen Velnor\n");
}

}  // namespace
}  // namespace velnor
