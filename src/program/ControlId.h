#pragma once
// The settings window's controls by name, for the program's rules and for
// each front end that builds the window. The names are those of the
// window's design; the order is the order in which they are made.

#include <cstdint>

namespace velnor {

enum class ControlId : std::uint8_t {
  Form,  // the window itself
  Page,  // the tabs
  TabSheet1,
  TabSheet2,
  TabSheet3,
  TabSheet4,
  GroupBox1,
  GroupBox2,
  GroupBox3,
  GroupBox4,
  Label1,
  Label2,
  Label3,
  Label4,
  Label5,
  Label6,
  Label7,
  Label8,
  Label9,
  Label10,
  Label11,
  Label12,
  Label13,
  Label14,
  Label15,
  Label16,
  Label17,
  ComboBox1,  // save format: BMP, JPEG, PNG
  ComboBox2,  // naming mode
  Edit1,      // JPEG quality
  Edit2,      // output folder
  Edit3,      // name text
  Edit4,      // timer interval in seconds
  UpDown1,    // arrows of Edit1
  UpDown2,    // arrows of Edit4
  Bevel1,
  Bevel2,
  Bevel3,
  CheckBox1,  // paint the cursor into shots (live)
  CheckBox2,  // keep the shot counter across restarts
  CheckBox3,  // interval shots on (live)
  CheckBox4,  // interval shots of the active window (live)
  CheckBox5,  // start capturing at program start
  CheckBox6,  // start the program at login
  Button1,    // "..." opens the folder picker
  StartButton,
  Image1,   // the program icon on the version tab
  SubIcon,  // hidden; the capture icon
};

constexpr std::uint8_t kControlCount = static_cast<std::uint8_t>(ControlId::SubIcon) + 1;

}  // namespace velnor
