// velnortool-shot in a headless sway session (with-sway.sh) showing the
// desktop fixture and a small floating terminal that holds the focus (and,
// for the cursor, a pointer the compositor draws): every file judged by Pillow against what
// grim, the compositor's usual screenshot tool, captures of the same screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ImageOracle.h"

namespace velnor {
namespace {

using test::DecodedImage;
using test::DecodeWithPillow;
using test::ShellQuote;
using test::TempDir;

using Outcome = test::ScriptOutcome;

class WaylandShotTest : public ::testing::Test {
 protected:
  // Runs `script` under /bin/sh with TOOL naming velnortool-shot; stdout and
  // stderr are kept apart.
  Outcome Run(const std::string& script) {
    return test::RunScript(dir, "TOOL=" + ShellQuote(VELNOR_SHOT_TOOL), script);
  }

  DecodedImage Decode(const std::string& name) {
    std::optional<DecodedImage> image = DecodeWithPillow(dir.File(name));
    EXPECT_TRUE(image) << name << " does not decode";
    return image ? *image : DecodedImage{};
  }

  std::string File(const std::string& name) const { return ShellQuote(dir.File(name)); }

  TempDir dir;
};

TEST_F(WaylandShotTest, WholeScreenIsWhatGrimCaptures) {
  Outcome outcome =
      Run("grim " + File("grim.png") + " && \"$TOOL\" --format png --output " + File("tool.png") +
          " && \"$TOOL\" --format bmp --output " + File("tool.bmp") +
          " && \"$TOOL\" --format jpeg --quality 95 --output " + File("tool.jpg"));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const DecodedImage grim = Decode("grim.png");
  ASSERT_EQ(grim.width, 1920);
  ASSERT_EQ(grim.height, 1080);
  for (const char* name : {"tool.png", "tool.bmp"}) {
    SCOPED_TRACE(name);
    const DecodedImage tool = Decode(name);
    ASSERT_EQ(tool.width, grim.width);
    ASSERT_EQ(tool.height, grim.height);
    EXPECT_TRUE(tool.rgb == grim.rgb) << "pixels differ from grim's";
  }
  // JPEG: close on average, not equal; swapped channels or flipped rows are
  // far off on this busy desktop.
  const DecodedImage jpeg = Decode("tool.jpg");
  ASSERT_EQ(jpeg.rgb.size(), grim.rgb.size());
  long total = 0;
  for (std::size_t i = 0; i < jpeg.rgb.size(); ++i) total += std::abs(jpeg.rgb[i] - grim.rgb[i]);
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(jpeg.rgb.size()), 8.0);
}

// The focused window with its title bar and border, where sway's tree puts
// it (read here with Python's own JSON reader), against grim's copy of that
// rectangle.
TEST_F(WaylandShotTest, WindowShotIsTheFocusedWindowWithItsFrame) {
  const std::string geometry =
      "swaymsg -t get_tree | /usr/bin/python3 -c '\n"
      "import json, sys\n"
      "def walk(n):\n"
      "    if n.get(\"focused\"): return n\n"
      "    for c in n.get(\"nodes\", []) + n.get(\"floating_nodes\", []):\n"
      "        f = walk(c)\n"
      "        if f: return f\n"
      "n = walk(json.load(sys.stdin)); r = n[\"rect\"]; t = n[\"deco_rect\"][\"height\"]\n"
      "print(\"%d,%d %dx%d\" % (r[\"x\"], r[\"y\"] - t, r[\"width\"], r[\"height\"] + t))'";
  Outcome outcome = Run("g=$(" + geometry + ") && echo \"$g\" && grim -g \"$g\" " +
                        File("grim.png") + " && \"$TOOL\" --window --output " + File("tool.png"));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const DecodedImage grim = Decode("grim.png");
  const DecodedImage tool = Decode("tool.png");
  // The test window: 400 x 300 with its title, at (100, 50).
  EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), "100,50 400x300");
  ASSERT_EQ(tool.width, grim.width);
  ASSERT_EQ(tool.height, grim.height);
  EXPECT_TRUE(tool.rgb == grim.rgb) << "pixels differ from grim's";
}

// The compositor's own cursor is in the shot when asked for. (sway 1.7 on
// the headless backend draws a software cursor into every copy, asked or
// not, so "only then" cannot be seen here.)
TEST_F(WaylandShotTest, CursorOptionTakesTheCompositorsCursor) {
  Outcome outcome = Run("grim " + File("no-pointer.png") + " && " +
                        ShellQuote(VELNOR_VIRTUAL_POINTER) + " 700 600 -- sh -c " +
                        ShellQuote("grim -c " + File("grim-cursor.png") +
                                   " && \"$TOOL\" --cursor --output " + File("tool-cursor.png")));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const DecodedImage noPointer = Decode("no-pointer.png");
  const DecodedImage grimCursor = Decode("grim-cursor.png");
  ASSERT_FALSE(grimCursor.rgb == noPointer.rgb) << "the session shows no cursor to test with";
  EXPECT_TRUE(Decode("tool-cursor.png").rgb == grimCursor.rgb);
}

// Forced onto a source the session does not have: the tool tries no other
// and fails naming it, in the user's language, with no file written.
TEST_F(WaylandShotTest, ForcedSourceThatIsNotThereFails) {
  const struct {
    const char* setting;
    const char* line;
  } cases[] = {
      {"VELNOR_SCREEN_SOURCE=null LANG=C.UTF-8",
       "velnortool-shot: cannot open the screen source \"null\"\n"},
      {"VELNOR_SCREEN_SOURCE=null LANG=ja_JP.UTF-8",
       "velnortool-shot: 画面の取り込み元 \"null\" を開けません\n"},
      // No desktop portal on this session's bus: said as what is missing.
      {"VELNOR_SCREEN_SOURCE=portal DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent LANG=C.UTF-8",
       "velnortool-shot: no desktop portal on the session bus\n"},
  };
  for (const auto& c : cases) {
    Outcome outcome = Run(std::string("unset LANGUAGE LC_ALL LC_MESSAGES; ") + c.setting +
                          " \"$TOOL\" --output " + File("x.png"));
    EXPECT_EQ(outcome.status, 1) << c.setting;
    // The last line: the portal's helper may have had its say before it.
    const std::string line = c.line;
    EXPECT_TRUE(outcome.err.size() >= line.size() &&
                outcome.err.compare(outcome.err.size() - line.size(), line.size(), line) == 0)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png"))) << c.setting;
  }
}

// Forced onto XWayland in a session without an X display: the tool says
// why only X11 windows could be seen, once, in the user's language, and
// fails as any shot without a display does.
TEST_F(WaylandShotTest, XWaylandFallbackSaysSoOnce) {
  const struct {
    const char* locale;
    const char* line;
  } cases[] = {
      {"LANG=C.UTF-8",
       "velnortool-shot: Wayland screen capture is not available here, so shots are taken "
       "through XWayland: only X11 windows will appear.\n"},
      {"LANG=ja_JP.UTF-8",
       "velnortool-shot: Wayland の画面を取り込めないため XWayland 経由で撮影します。"
       "写るのは X11 のウィンドウだけです。\n"},
  };
  for (const auto& c : cases) {
    Outcome outcome = Run(std::string("unset LANGUAGE LC_ALL LC_MESSAGES; ") + c.locale +
                          " VELNOR_SCREEN_SOURCE=x11 \"$TOOL\" --output " + File("x.png"));
    EXPECT_EQ(outcome.status, 1) << c.locale;
    // The first line; the failure itself follows on a line of its own.
    EXPECT_EQ(outcome.err.rfind(c.line, 0), 0u) << outcome.err;
    const std::string message = "XWayland";
    EXPECT_EQ(outcome.err.find(message, outcome.err.find(message) + 1), std::string::npos)
        << outcome.err;
  }
}

}  // namespace
}  // namespace velnor
