/*
 * Keeps each control's text, check, list position and visibility in maps and writes the front
 * end's other acts into the log as text lines. Text and check setters tell the rules of a change
 * only when the value really differs, while position and visibility setters never tell them. Every
 * setter counts toward setterCalls, whether or not it changes anything.
 */
#include "FakeWindow.h"

namespace velnor::test {

// Only the form, the four fields and Button1 have names here; every other control reads "other",
// so their focus lines look alike.
const char* ControlName(ControlId control) {
  switch (control) {
    case ControlId::Form:
      return "Form";
    case ControlId::Edit1:
      return "Edit1";
    case ControlId::Edit2:
      return "Edit2";
    case ControlId::Edit3:
      return "Edit3";
    case ControlId::Edit4:
      return "Edit4";
    case ControlId::Button1:
      return "Button1";
    default:
      return "other";
  }
}

FakeWindow::FakeWindow() {
  texts = {{ControlId::Edit1, "100"},
           {ControlId::Edit2, ""},
           {ControlId::Edit3, "ScreenShot"},
           {ControlId::Edit4, "2"},
           {ControlId::Label15, "velnortool@example.org"},
           {ControlId::Label17, "https://velnortool.example.org/"}};
  checks = {{ControlId::CheckBox2, true}};
  indexes = {{ControlId::ComboBox1, 0}, {ControlId::ComboBox2, 1}, {ControlId::Page, 3}};
  // A control absent from hidden counts as shown, so only these are marked hidden.
  for (const ControlId control : {ControlId::Label2, ControlId::Edit1, ControlId::UpDown1,
                                  ControlId::Label3, ControlId::Label7, ControlId::Edit4,
                                  ControlId::UpDown2, ControlId::Label8, ControlId::CheckBox4}) {
    hidden[control] = true;
  }
}

std::string FakeWindow::Text(ControlId control) const {
  const auto found = texts.find(control);
  return found == texts.end() ? std::string() : found->second;
}

void FakeWindow::SetText(ControlId control, const std::string& text) {
  ++setterCalls;
  // The Edit2 write is logged before the equality check, so rewriting the same text still appears
  // in the log.
  if (control == ControlId::Edit2) log.push_back("text Edit2=" + text);
  // An unchanged text returns here, so the rules hear no change that did not happen.
  if (Text(control) == text) return;
  texts[control] = text;
  if (rules != nullptr) rules->Changed(control);
}

bool FakeWindow::Checked(ControlId control) const {
  const auto found = checks.find(control);
  return found != checks.end() && found->second;
}

void FakeWindow::SetChecked(ControlId control, bool on) {
  ++setterCalls;
  if (Checked(control) == on) return;
  checks[control] = on;
  if (rules != nullptr) rules->Changed(control);
}

std::int32_t FakeWindow::Index(ControlId control) const {
  const auto found = indexes.find(control);
  return found == indexes.end() ? -1 : found->second;
}

void FakeWindow::SetIndex(ControlId control, std::int32_t index) {
  ++setterCalls;
  // Four tabs, three entries in each list.
  const std::int32_t count = control == ControlId::Page ? 4 : 3;
  // An out-of-range position is stored as -1: SetIndex(ComboBox1, 3) stores -1, since a list has
  // three entries (0 to 2).
  indexes[control] = index >= 0 && index < count ? index : -1;
  // The log keeps the asked position, not the stored one.
  if (control == ControlId::Page) log.push_back("page " + std::to_string(index));
}

bool FakeWindow::IsShown(ControlId control) const {
  const auto found = hidden.find(control);
  return found == hidden.end() || !found->second;
}

void FakeWindow::SetShown(ControlId control, bool shown) {
  ++setterCalls;
  hidden[control] = !shown;
  // Only showing the form is logged; hiding it and every other visibility change leave no line.
  if (control == ControlId::Form && shown) log.push_back("show");
}

void FakeWindow::Focus(ControlId control) {
  log.push_back(std::string("focus ") + ControlName(control));
}

void FakeWindow::ShowMessage(MessageKind kind, const std::string& text) {
  log.push_back(std::string("message ") +
                (kind == MessageKind::Warning ? "Warning " : "Information ") + text);
}

std::optional<std::string> FakeWindow::PickFolder() {
  log.push_back("picker");
  return pickerAnswer;
}

bool FakeWindow::OpenAddress(const std::string& address) {
  log.push_back("open " + address);
  return opensAddresses;
}

}  // namespace velnor::test
