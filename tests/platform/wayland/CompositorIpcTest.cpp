// The compositors' answers as they come (abridged from a live sway 1.7 and
// from Hyprland's documented shapes), read for the focused output and window.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Errors.h"
#include "platform/wayland/CompositorIpc.h"
#include "platform/wayland/JsonValue.h"

namespace velnor {
namespace {

// A workspace with a tiled terminal that has its title bar above its rect,
// and a floating one; `focus` says which node has the focus.
std::string SwayTree(const char* focus) {
  auto focused = [focus](const char* name) {
    return std::string(std::strcmp(focus, name) == 0 ? "true" : "false");
  };
  return R"({"id": 1, "type": "root", "focused": false, "rect": {"x": 0, "y": 0, "width": 3840, "height": 1080},
  "nodes": [{"id": 3, "type": "output", "name": "HEADLESS-1", "focused": false,
    "nodes": [{"id": 4, "type": "workspace", "name": "1", "focused": )" +
         focused("workspace") + R"(, "rect": {"x": 1920, "y": 0, "width": 1920, "height": 1080},
      "nodes": [{"id": 6, "type": "con", "pid": 42, "app_id": "foot", "focused": )" +
         focused("tiled") + R"(, "border": "normal",
        "rect": {"x": 1920, "y": 25, "width": 1920, "height": 1055},
        "deco_rect": {"x": 0, "y": 0, "width": 1920, "height": 25}, "nodes": []}],
      "floating_nodes": [{"id": 9, "type": "floating_con", "pid": 43, "name": "\u6f22\u5b57 \ud83d\ude00", "focused": )" +
         focused("floating") + R"(, "border": "pixel",
        "rect": {"x": 2020, "y": 75, "width": 400, "height": 275},
        "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}, "nodes": [], "floating_nodes": []}]}]}]})";
}

TEST(SwayIpc, FocusedWindowIsTheViewWithItsTitleBar) {
  auto tiled = sway::FocusedWindow(JsonValue::Parse(SwayTree("tiled")));
  ASSERT_TRUE(tiled);
  EXPECT_EQ(tiled->id, "6");
  EXPECT_EQ(tiled->outer, (Rect{1920, 0, 3840, 1080}));

  auto floating = sway::FocusedWindow(JsonValue::Parse(SwayTree("floating")));
  ASSERT_TRUE(floating);
  EXPECT_EQ(floating->outer, (Rect{2020, 75, 2420, 350}));  // no title bar: border only

  // An empty workspace with the focus is no window: the whole screen is shot.
  EXPECT_FALSE(sway::FocusedWindow(JsonValue::Parse(SwayTree("workspace"))));

  auto again = sway::WindowById(JsonValue::Parse(SwayTree("workspace")), "9");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->outer, (Rect{2020, 75, 2420, 350}));
  EXPECT_FALSE(sway::WindowById(JsonValue::Parse(SwayTree("workspace")), "4"));
}

TEST(SwayIpc, FocusedOutputIsTheActiveOneMarkedFocused) {
  const JsonValue outputs = JsonValue::Parse(R"([
    {"name": "DP-1", "active": true, "focused": false, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}},
    {"name": "HDMI-A-1", "active": true, "focused": true, "rect": {"x": 1920, "y": 0, "width": 1280, "height": 720}}])");
  auto output = sway::FocusedOutput(outputs);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->name, "HDMI-A-1");
  EXPECT_EQ(output->logical, (Rect{1920, 0, 3200, 720}));
  EXPECT_FALSE(sway::FocusedOutput(JsonValue::Parse("[]")));
}

TEST(HyprlandIpc, WindowGrowsByTheBorderAndMonitorsAreLogical) {
  const JsonValue window = JsonValue::Parse(
      R"({"address": "0x55d1c0a3e2f0", "at": [2000, 60], "size": [800, 600], "title": "x"})");
  auto outer = hyprland::Window(window, 2);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->id, "0x55d1c0a3e2f0");
  EXPECT_EQ(outer->outer, (Rect{1998, 58, 2802, 662}));
  // No window focused: Hyprland answers an empty object.
  EXPECT_FALSE(hyprland::Window(JsonValue::Parse("{}"), 2));

  const JsonValue monitors = JsonValue::Parse(R"([
    {"id": 0, "name": "eDP-1", "x": 0, "y": 0, "width": 2880, "height": 1800, "scale": 2.0, "focused": true}])");
  auto output = hyprland::FocusedOutput(monitors);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->logical, (Rect{0, 0, 1440, 900}));

  const JsonValue clients =
      JsonValue::Parse(R"([{"address": "0x1"}, {"address": "0x2", "at": [0, 0], "size": [1, 1]}])");
  EXPECT_EQ(hyprland::ClientByAddress(clients, "0x2"), &clients.Items()[1]);
  EXPECT_EQ(hyprland::ClientByAddress(clients, "0x3"), nullptr);
}

TEST(JsonValue, TextsAndBrokenAnswers) {
  const JsonValue value =
      JsonValue::Parse(R"({"a": "\u6f22\ud83d\ude00\n\"", "n": -1.5e2, "t": true})");
  EXPECT_EQ(value.StringAt("a"), "\xe6\xbc\xa2\xf0\x9f\x98\x80\n\"");
  EXPECT_EQ(value.IntAt("n"), -150);
  EXPECT_TRUE(value.BoolAt("t"));
  for (const char* broken : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "[1] 2", "nul"}) {
    EXPECT_THROW(JsonValue::Parse(broken), VelnorError) << broken;
  }
  // A hostile answer nested beyond any tree does not run the stack out.
  EXPECT_THROW(JsonValue::Parse(std::string(100000, '[')), VelnorError);
}

}  // namespace
}  // namespace velnor
