// The settings window's table of controls, as any front end reads it: the
// keyboard reaches every field once, every control stands inside its
// parent, the arrows and lists agree with the fields and settings they
// serve, and every text exists in both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/SaveFormat.h"
#include "program/ControlTable.h"
#include "settings/Settings.h"

namespace velnor::test {
namespace {

std::string NameOf(ControlId id) { return "control " + std::to_string(static_cast<int>(id)); }

TEST(ControlTableTest, FocusOrderWalksEveryFieldOnce) {
  std::set<ControlId> walked;
  for (ControlId id : FocusOrder()) {
    EXPECT_TRUE(walked.insert(id).second) << NameOf(id) << " comes twice";
    EXPECT_TRUE(TakesFocus(Control(id).kind)) << NameOf(id) << " takes no focus";
  }
  for (const ControlSpec& row : AllControls()) {
    if (TakesFocus(row.kind)) {
      EXPECT_TRUE(walked.contains(row.id)) << NameOf(row.id) << " is left out";
    }
  }
  // The walk starts at the tabs and ends at the start button.
  ASSERT_FALSE(FocusOrder().empty());
  EXPECT_EQ(FocusOrder().front(), ControlId::Page);
  EXPECT_EQ(FocusOrder().back(), ControlId::StartButton);
}

TEST(ControlTableTest, EveryControlStandsInsideItsParent) {
  for (const ControlSpec& row : AllControls()) {
    EXPECT_EQ(&Control(row.id), &row);
    if (row.kind == ControlKind::Form || row.sizing == ControlSizing::FillsTabs) continue;
    // A tab sheet has the tabs' page area, a little less than the tabs.
    const ControlSpec* parent = &Control(row.parent);
    if (parent->sizing == ControlSizing::FillsTabs) parent = &Control(parent->parent);
    const ControlPlace& place = row.place;
    EXPECT_GE(place.left, 0) << NameOf(row.id);
    EXPECT_GE(place.top, 0) << NameOf(row.id);
    if (row.sizing == ControlSizing::FitsText) {
      EXPECT_EQ(place.width, 0) << NameOf(row.id) << ": its text gives its size";
      EXPECT_LT(place.left, parent->place.width) << NameOf(row.id);
      EXPECT_LT(place.top, parent->place.height) << NameOf(row.id);
    } else {
      EXPECT_GT(place.width, 0) << NameOf(row.id);
      EXPECT_GT(place.height, 0) << NameOf(row.id);
      EXPECT_LE(place.left + place.width, parent->place.width) << NameOf(row.id);
      EXPECT_LE(place.top + place.height, parent->place.height) << NameOf(row.id);
    }
  }
}

TEST(ControlTableTest, EachTabHoldsOneGroupBoxUnderItsCaption) {
  for (const ControlSpec& sheet : AllControls()) {
    if (sheet.kind != ControlKind::TabSheet) continue;
    EXPECT_EQ(Control(sheet.parent).kind, ControlKind::Tabs);
    const auto boxes =
        std::count_if(AllControls().begin(), AllControls().end(), [&sheet](const ControlSpec& row) {
          return row.parent == sheet.id && row.kind == ControlKind::GroupBox &&
                 std::strcmp(row.text.japanese, sheet.text.japanese) == 0 &&
                 std::strcmp(row.text.english, sheet.text.english) == 0;
        });
    EXPECT_EQ(boxes, 1) << NameOf(sheet.id);
  }
}

// The arrows sit at their field's right edge, show and hide with it, start
// at its first number, and their largest number fits what one can type.
TEST(ControlTableTest, UpDownArrowsServeTheirField) {
  for (const ControlSpec& arrows : AllControls()) {
    if (arrows.kind != ControlKind::UpDown) continue;
    const ControlSpec& field = Control(arrows.buddy);
    ASSERT_EQ(field.kind, ControlKind::Edit) << NameOf(arrows.id);
    EXPECT_EQ(field.parent, arrows.parent) << NameOf(arrows.id);
    EXPECT_EQ(field.place.left + field.place.width, arrows.place.left) << NameOf(arrows.id);
    EXPECT_EQ(field.place.top, arrows.place.top) << NameOf(arrows.id);
    EXPECT_EQ(field.place.height, arrows.place.height) << NameOf(arrows.id);
    EXPECT_EQ(field.visible, arrows.visible) << NameOf(arrows.id);
    EXPECT_LE(arrows.limits.min, arrows.initial) << NameOf(arrows.id);
    EXPECT_LE(arrows.initial, arrows.limits.max) << NameOf(arrows.id);
    EXPECT_GT(arrows.limits.step, 0) << NameOf(arrows.id);
    EXPECT_EQ(std::string(field.text.english), std::to_string(arrows.initial)) << NameOf(arrows.id);
    EXPECT_EQ(field.typingCap, kNumberFieldLength) << NameOf(arrows.id);
    EXPECT_LE(std::to_string(arrows.limits.max).size(), static_cast<std::size_t>(field.typingCap))
        << NameOf(arrows.id);
  }
}

// The lists' positions are the numbers the settings store: every entry
// names a format or naming mode, and the one after the last names none.
TEST(ControlTableTest, ListEntriesAreTheSettingsNumbers) {
  const ControlSpec& formats = Control(ControlId::ComboBox1);
  const ControlSpec& namings = Control(ControlId::ComboBox2);
  const auto count = [](const ControlSpec& list) { return static_cast<int>(list.entries.size()); };
  for (int i = 0; i < count(formats); ++i) EXPECT_NE(SaveFormatOf(i), SaveFormat::None) << i;
  EXPECT_EQ(SaveFormatOf(count(formats)), SaveFormat::None);
  for (int i = 0; i < count(namings); ++i) EXPECT_NE(NamingModeOf(i), NamingMode::None) << i;
  EXPECT_EQ(NamingModeOf(count(namings)), NamingMode::None);
  for (const ControlSpec* list : {&formats, &namings}) {
    EXPECT_GE(list->initial, 0);
    EXPECT_LT(list->initial, count(*list));
  }
}

TEST(ControlTableTest, TextsShowInBothLanguages) {
  // The table's own check refuses a text that one language lacks.
  struct Case {
    ControlText text;
    bool both;
  };
  const Case cases[] = {
      {{"形式:", "Format:"}, true}, {Same("(0-100)"), true},  {{}, true},
      {{"形式:", ""}, false},       {{"", "Format:"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasBothLanguages(c.text), c.both) << c.text.japanese << "|" << c.text.english;
  }
  // The English window shows no Japanese character; controls that show a
  // caption have one.
  const auto ascii = [](const char* text) {
    return std::all_of(text, text + std::strlen(text),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  for (const ControlSpec& row : AllControls()) {
    std::vector<ControlText> texts{row.text, row.hint, row.windowsText, row.windowsHint};
    texts.insert(texts.end(), row.entries.begin(), row.entries.end());
    for (const ControlText& text : texts) {
      EXPECT_TRUE(HasBothLanguages(text)) << NameOf(row.id);
      EXPECT_TRUE(ascii(text.english)) << NameOf(row.id) << ": " << text.english;
    }
    const bool captioned = row.kind == ControlKind::Form || row.kind == ControlKind::TabSheet ||
                           row.kind == ControlKind::GroupBox || row.kind == ControlKind::Label ||
                           row.kind == ControlKind::CheckBox || row.kind == ControlKind::Button;
    if (captioned) {
      EXPECT_STRNE(row.text.english, "") << NameOf(row.id);
    }
  }
}

// What starts the program with the session is the login on Linux and the
// start of Windows there; every other text reads the same in both editions.
TEST(ControlTableTest, EachEditionNamesItsOwnStartWithTheSession) {
  struct Case {
    Edition edition;
    UserLanguage language;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {Edition::Linux, UserLanguage::Japanese, "ログイン時にプログラムを起動する",
       "ログイン時に本プログラムを自動で起動させます"},
      {Edition::Linux, UserLanguage::English, "Start VelnorTOOL when I log in",
       "Starts this program automatically when you log in"},
      {Edition::Windows, UserLanguage::Japanese, "Windows起動時にプログラムを起動する",
       "Windowsの起動時に本プログラムを自動で起動させます"},
      {Edition::Windows, UserLanguage::English, "Start VelnorTOOL when Windows starts",
       "Starts this program automatically when Windows starts"},
  };
  const ControlSpec& box = Control(ControlId::CheckBox6);
  for (const Case& c : cases) {
    EXPECT_STREQ(TextIn(CaptionOf(box, c.edition), c.language), c.caption);
    EXPECT_STREQ(TextIn(HintOf(box, c.edition), c.language), c.hint);
  }
  for (const ControlSpec& row : AllControls()) {
    if (row.id == ControlId::CheckBox6) continue;
    EXPECT_EQ(&CaptionOf(row, Edition::Windows), &row.text) << NameOf(row.id);
    EXPECT_EQ(&HintOf(row, Edition::Windows), &row.hint) << NameOf(row.id);
  }
}

}  // namespace
}  // namespace velnor::test
