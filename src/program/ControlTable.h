#pragma once
// Every control of the settings window in one table: what it is, where it
// stands, what it says in Japanese and in English, its limits, how it starts
// and the order in which the keyboard walks the fields. Each front end
// builds its window from these rows; only what its toolkit needs beyond
// them (fonts that need more room, its own tab drawing) stays its own.

#include <cstdint>
#include <span>

#include "common/UserLanguage.h"
#include "program/ControlId.h"

namespace velnor {

enum class ControlKind : std::uint8_t {
  Form,      // the window itself
  Tabs,      // the tab control holding the sheets
  TabSheet,  // one tab's page
  GroupBox,
  Label,
  List,  // a drop-down list to pick one entry from
  Edit,  // a single-line text field
  UpDown,
  Bevel,  // a sunken line between groups of controls
  CheckBox,
  Button,
  Image,
};

// Whether the keyboard can walk to a control of this kind.
constexpr bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::Tabs || kind == ControlKind::List || kind == ControlKind::Edit ||
         kind == ControlKind::CheckBox || kind == ControlKind::Button;
}

// A text the user reads, in both languages of the window (UTF-8). A text
// that reads the same in both, such as a name or a number range, is written
// once with Same(). Empty: the control shows no text.
struct ControlText {
  const char* japanese = "";
  const char* english = "";
};

constexpr ControlText Same(const char* text) { return {text, text}; }

// A text shows in both languages or in neither; the table checks each of
// its texts with this when it is compiled.
constexpr bool HasBothLanguages(const ControlText& text) {
  return (text.japanese[0] == '\0') == (text.english[0] == '\0');
}

// The edition whose window a front end builds. A text that names the
// system (what starts the program with the session) says it in each
// edition's own words; every other text is the same in both.
enum class Edition : std::uint8_t { Linux, Windows };

// The designed place of a control within its parent, in pixels.
struct ControlPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// How a control comes by its size.
enum class ControlSizing : std::uint8_t {
  Designed,  // the designed width and height
  FitsText,  // its text's width and height in its font; the designed size is none
  // The designed size, wider where its text needs more, up to the parent's
  // inner edge.
  GrowsToText,
  FillsTabs,  // a tab sheet: the tabs give it their page area
};

// A control's font. A null family inherits the parent's font whole.
struct ControlFont {
  const char* family = nullptr;
  int pixels = 0;
  bool bold = false;
};

// What colour a control's text has, by what the text is.
enum class ColourRole : std::uint8_t {
  Inherited,  // the parent's
  Caption,    // the window's captions, labels and check boxes
  Plain,      // what the user types or picks, button and tab captions, facts
  Link,       // an address that opens when clicked
  Title,      // the program's name on the version tab
};

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

constexpr Rgb ColourOf(ColourRole role) {
  switch (role) {
    case ColourRole::Caption:
    case ColourRole::Link:
      return {0, 0, 255};
    case ColourRole::Title:
      return {0, 128, 128};
    case ColourRole::Inherited:
    case ColourRole::Plain:
      break;
  }
  return {0, 0, 0};
}

enum class ControlCursor : std::uint8_t {
  Inherited,
  Hand,  // the control (or the tabs' captions) acts on a click
};

// The range and step of up-down arrows.
struct UpDownLimits {
  int min = 0;
  int max = 0;
  int step = 0;
};

struct ControlSpec {
  ControlId id;
  ControlKind kind;
  ControlId parent;  // the form names itself
  ControlPlace place;
  ControlSizing sizing = ControlSizing::Designed;
  // The caption, the label's or button's text, an edit's first text, the
  // window's title; a tab sheet's caption is its tab's.
  ControlText text;
  ControlText hint;  // shown while the pointer rests on the control
  // The Windows edition's caption and hint where they must differ from
  // `text` and `hint`; empty: the same in both editions.
  ControlText windowsText;
  ControlText windowsHint;
  std::span<const ControlText> entries;  // a list's entries
  // A list's selected entry, a check box's state (1: checked), the
  // position of up-down arrows.
  int initial = 0;
  bool visible = true;
  ControlFont font;
  ColourRole colour = ColourRole::Inherited;
  ControlCursor cursor = ControlCursor::Inherited;
  UpDownLimits limits;                // up-down arrows
  ControlId buddy = ControlId::Form;  // up-down arrows: the edit they move
  int typingCap = 0;                  // an edit: the longest text one can type; 0 none
  const char* picture = nullptr;      // an image: the picture's name
};

// The row of `id`.
const ControlSpec& Control(ControlId id);
// Every row, in ControlId order: a parent comes before its children.
std::span<const ControlSpec> AllControls();
// The controls in the order the keyboard walks them: each tab's fields in
// the order they are laid out, from the tabs to the start button.
std::span<const ControlId> FocusOrder();

// A control's caption (`text`) and hint as one edition shows them.
constexpr const ControlText& CaptionOf(const ControlSpec& row, Edition edition) {
  return edition == Edition::Windows && row.windowsText.japanese[0] != '\0' ? row.windowsText
                                                                            : row.text;
}
constexpr const ControlText& HintOf(const ControlSpec& row, Edition edition) {
  return edition == Edition::Windows && row.windowsHint.japanese[0] != '\0' ? row.windowsHint
                                                                            : row.hint;
}

// A control's text in one language.
constexpr const char* TextIn(const ControlText& text, UserLanguage language) {
  return language == UserLanguage::Japanese ? text.japanese : text.english;
}

}  // namespace velnor
