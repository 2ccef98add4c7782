#include "program/SettingsWindow.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "common/IntegerText.h"
#include "common/ShownPath.h"
#include "settings/AutostartEntry.h"
#include "settings/CountStore.h"
#include "settings/ExePaths.h"
#include "settings/ExistingFolder.h"
#include "settings/IniFile.h"
#include "settings/SettingsLocation.h"

namespace velnor {

namespace {

constexpr std::int32_t kSaveTab = 1;

// The controls that only mean something with JPEG, with naming by a text,
// and with interval shots.
constexpr ControlId kQualityControls[] = {ControlId::Label2, ControlId::Edit1, ControlId::UpDown1,
                                          ControlId::Label3};
constexpr ControlId kNameControls[] = {ControlId::Label6, ControlId::Edit3};
constexpr ControlId kIntervalControls[] = {ControlId::Label7, ControlId::Edit4, ControlId::UpDown2,
                                           ControlId::Label8, ControlId::CheckBox4};

bool IsDigitOrBackspace(char32_t key) { return (key >= U'0' && key <= U'9') || key == U'\b'; }

}  // namespace

SettingsWindow::SettingsWindow(WindowFrontEnd& window, ResidentLink& resident)
    : window_(window), resident_(resident) {}

void SettingsWindow::FormCreate(bool& showWindow) {
  Load();
  if (window_.Checked(ControlId::CheckBox5)) {
    showWindow = false;
    StartButtonClick();
  }
}

void SettingsWindow::Changed(ControlId control) {
  switch (control) {
    case ControlId::CheckBox1:
      CheckBox1Click();
      break;
    case ControlId::CheckBox3:
      CheckBox3Click();
      break;
    case ControlId::Edit4:
      Edit4Change();
      break;
    default:
      break;
  }
}

void SettingsWindow::Picked(ControlId list) {
  if (list == ControlId::ComboBox1) ComboBox1Select();
  if (list == ControlId::ComboBox2) ComboBox2Select();
}

void SettingsWindow::StartButtonClick() {
  const std::string folder = window_.Text(ControlId::Edit2);
  if (folder.empty()) {
    Warn(WindowMessage::NoFolder);
    window_.SetIndex(ControlId::Page, kSaveTab);
    Button1Click();
    return;
  }
  if (!IsExistingFolder(folder)) {
    Warn(WindowMessage::FolderMissing);
    window_.SetIndex(ControlId::Page, kSaveTab);
    window_.SetText(ControlId::Edit2, std::string());
    Button1Click();
    return;
  }
  // Every shot would fail there. The window comes up too: the automatic
  // start presses this button with the window not shown.
  if (!IsWritableFolder(folder)) {
    Warn(WindowMessage::FolderNotWritable);
    window_.SetShown(ControlId::Form, true);
    window_.SetIndex(ControlId::Page, kSaveTab);
    Button1Click();
    return;
  }
  if (window_.IsShown(ControlId::Edit3) && window_.Text(ControlId::Edit3).empty()) {
    Warn(WindowMessage::NoNameText);
    window_.Focus(ControlId::Edit3);
    return;
  }

  const Settings settings = FromWindow();
  CaptureSnapshot& snapshot = resident_.Snapshot();
  snapshot.SaveFormat = settings.format;
  // A quality that is no number stops the start right here.
  snapshot.JpegQuality = StrToInt(settings.quality);
  snapshot.NameMode = static_cast<std::int32_t>(settings.naming);
  std::string savePath = settings.folder;
  if (savePath.back() != '/') savePath += '/';
  snapshot.SavePath = savePath;
  snapshot.NameText = settings.nameText;
  snapshot.KeepCount = settings.keepCount;
  if (!missingFolder_.empty() && settings.folder == sessionFolder_ && !toldSessionFolder_) {
    toldSessionFolder_ = true;
    resident_.NoticeAtEntry(WindowText(window_.Language(), WindowMessage::SessionFolder,
                                       {ShownPath(missingFolder_), ShownPath(sessionFolder_)}));
  }
  StoreAtStart();
  resident_.StartShots(snapshot);
}

void SettingsWindow::StoreAtStart() {
  if (!countStore_) return;
  try {
    StoreSettingsFile();
  } catch (const std::exception&) {
    // The close's save writes them again and tells why it cannot.
  }
}

void SettingsWindow::ShowQuality() {
  const bool jpeg = ShowsQuality(SaveFormatOf(window_.Index(ControlId::ComboBox1)));
  for (const ControlId control : kQualityControls) window_.SetShown(control, jpeg);
}

void SettingsWindow::ShowNameText() {
  const bool usesName = UsesNameText(NamingModeOf(window_.Index(ControlId::ComboBox2)));
  for (const ControlId control : kNameControls) window_.SetShown(control, usesName);
}

void SettingsWindow::ComboBox1Select() { ShowQuality(); }

void SettingsWindow::ComboBox2Select() { ShowNameText(); }

void SettingsWindow::CheckBox1Click() {
  resident_.CursorOptionSwitched(window_.Checked(ControlId::CheckBox1));
}

void SettingsWindow::CheckBox3Click() {
  const bool on = window_.Checked(ControlId::CheckBox3);
  for (const ControlId control : kIntervalControls) window_.SetShown(control, on);
  resident_.IntervalShotsSwitched(on);
}

void SettingsWindow::Refuse(char32_t& Key) {
  Key = 0;
  window_.Beep();
}

void SettingsWindow::Edit1KeyPress(char32_t& Key) {
  if (!IsDigitOrBackspace(Key)) Refuse(Key);
}

void SettingsWindow::Edit4KeyPress(char32_t& Key) { Edit1KeyPress(Key); }

void SettingsWindow::Edit3KeyPress(char32_t& Key) {
  if (IsRefusedNameCharacter(Key)) Refuse(Key);
}

bool SettingsWindow::DropsTypedKey(ControlId field, std::u32string_view typed,
                                   std::size_t keptLength) {
  const bool number = field == ControlId::Edit1 || field == ControlId::Edit4;
  // The number fields take no more digits than their limit, also when the
  // file filled them with a longer text: a full field drops a digit quietly.
  if (number && keptLength >= static_cast<std::size_t>(kNumberFieldLength)) {
    for (const char32_t character : typed) {
      if (character >= U'0' && character <= U'9') return true;
    }
  }
  bool dropped = false;
  for (char32_t character : typed) {
    if (field == ControlId::Edit3) {
      Edit3KeyPress(character);
    } else if (field == ControlId::Edit1) {
      Edit1KeyPress(character);
    } else {
      Edit4KeyPress(character);
    }
    dropped = dropped || character == 0;
  }
  return dropped;
}

std::u32string SettingsWindow::ComposedName(std::u32string_view committed) {
  std::u32string kept;
  for (char32_t character : committed) {
    Edit3KeyPress(character);
    if (character != 0) kept += character;
  }
  return kept;
}

// A text that the rule leaves alone is not set again, so the cursor stays.
void SettingsWindow::Edit1Exit() {
  const std::string text = window_.Text(ControlId::Edit1);
  const std::string corrected = CorrectedQualityText(text);
  if (corrected != text) window_.SetText(ControlId::Edit1, corrected);
}

void SettingsWindow::Edit4Exit() {
  const std::string text = window_.Text(ControlId::Edit4);
  const std::string corrected = LeftIntervalText(text);
  if (corrected != text) window_.SetText(ControlId::Edit4, corrected);
}

void SettingsWindow::Edit4Change() {
  if (const auto period = TimerPeriodMs(window_.Text(ControlId::Edit4))) {
    resident_.IntervalPeriodChanged(*period);
  }
}

void SettingsWindow::Button1Click() {
  if (const std::optional<std::string> folder = window_.PickFolder()) {
    window_.SetText(ControlId::Edit2, *folder);
  }
}

void SettingsWindow::Label15Click() {
  const std::string address = window_.Text(ControlId::Label15);
  if (!window_.OpenAddress("mailto:" + address)) ShowAddress(address);
}

void SettingsWindow::Label17Click() {
  const std::string address = window_.Text(ControlId::Label17);
  if (!window_.OpenAddress(address)) ShowAddress(address);
}

void SettingsWindow::Warn(WindowMessage message) {
  window_.ShowMessage(MessageKind::Warning, WindowText(window_.Language(), message));
}

// Nothing on this system opens the address: the user can copy it from here.
void SettingsWindow::ShowAddress(const std::string& address) {
  window_.ShowMessage(
      MessageKind::Information,
      WindowText(window_.Language(), WindowMessage::NothingOpensAddress, {address}));
}

Settings SettingsWindow::FromWindow() const {
  Settings s{};
  s.format = SaveFormatOf(window_.Index(ControlId::ComboBox1));
  s.quality = window_.Text(ControlId::Edit1);
  s.cursor = window_.Checked(ControlId::CheckBox1);
  s.count = static_cast<std::int32_t>(resident_.ShotCount());
  s.folder = window_.Text(ControlId::Edit2);
  s.naming = NamingModeOf(window_.Index(ControlId::ComboBox2));
  s.nameText = window_.Text(ControlId::Edit3);
  s.keepCount = window_.Checked(ControlId::CheckBox2);
  s.page = window_.Index(ControlId::Page);
  s.timer = window_.Checked(ControlId::CheckBox3);
  s.interval = window_.Text(ControlId::Edit4);
  s.activeOnly = window_.Checked(ControlId::CheckBox4);
  s.autoStart = window_.Checked(ControlId::CheckBox5);
  s.startup = window_.Checked(ControlId::CheckBox6);
  return s;
}

void SettingsWindow::ToWindow(const Settings& s) {
  window_.SetIndex(ControlId::ComboBox1, static_cast<std::int32_t>(s.format));
  window_.SetText(ControlId::Edit1, s.quality);
  window_.SetChecked(ControlId::CheckBox1, s.cursor);
  resident_.SetShotCount(static_cast<std::uint32_t>(s.count));
  window_.SetText(ControlId::Edit2, s.folder);
  window_.SetIndex(ControlId::ComboBox2, static_cast<std::int32_t>(s.naming));
  window_.SetText(ControlId::Edit3, s.nameText);
  window_.SetChecked(ControlId::CheckBox2, s.keepCount);
  window_.SetIndex(ControlId::Page, s.page);
  window_.SetChecked(ControlId::CheckBox3, s.timer);
  window_.SetText(ControlId::Edit4, s.interval);
  window_.SetChecked(ControlId::CheckBox4, s.activeOnly);
  window_.SetChecked(ControlId::CheckBox5, s.autoStart);
  window_.SetChecked(ControlId::CheckBox6, s.startup);
  // A list set from here reports no pick: what hangs on the lists follows
  // here.
  ShowQuality();
  ShowNameText();
}

void SettingsWindow::Load() {
  const ExePaths paths = CurrentExePaths();
  ExeName = paths.ExeName;
  ExeDir = paths.ExeDir;
  Settings loaded{};
  const bool storable =
      ProbeSettingsFile(SettingsFilePath(ExeDir)) != SettingsFileState::Unreadable;
  {
    // Read once into memory and released before the window changes.
    const IniFile ini(SettingsFilePath(ExeDir));
    loaded = ReadSettings(ini);
  }
  // A folder that went away since the last run falls back to ours (or, for
  // an installed program, to the user's pictures folder). An interval that
  // is no number ends the program here (EConvertError), before the window
  // is usable and with the file left as it was.
  const Settings corrected = CorrectedAfterLoad(loaded, DefaultOutputFolder(ExeDir));
  // A folder not there yet (a USB disk, a network share) stays the user's
  // choice: the window shows the fallback for this session, the file keeps
  // the folder.
  missingFolder_.clear();
  sessionFolder_.clear();
  if (!loaded.folder.empty() && corrected.folder != loaded.folder) {
    missingFolder_ = loaded.folder;
    sessionFolder_ = corrected.folder;
  }
  ToWindow(corrected);
  countStore_.reset();
  if (storable) countStore_.emplace(SettingsFilePath(ExeDir));
}

void SettingsWindow::Save() {
  if (window_.Checked(ControlId::CheckBox6)) {
    if (!ExeName.empty()) WriteAutostartEntry(ExeName);
  } else {
    RemoveAutostartEntry();
  }
  StoreSettingsFile();
}

void SettingsWindow::StoreSettingsFile() {
  Settings s = FromWindow();
  if (!missingFolder_.empty() && s.folder == sessionFolder_) s.folder = missingFolder_;
  // The counter in memory stays: a shot that a close interrupted (the
  // capture icon's swap lets the close run) still takes its own number.
  if (!s.keepCount) s.count = 1;

  const std::string path = SettingsFilePath(ExeDir);
  CreateFoldersFor(path);
  IniFile ini(path);
  WriteSettings(ini, s);
  // One atomic replace: the save lands whole or the old file stays.
  ini.Flush();
  if (ini.BecameUtf8()) resident_.SettingsFileBecameUtf8(path);
}

void SettingsWindow::StoreCount() {
  if (!countStore_ || !window_.Checked(ControlId::CheckBox2)) return;
  countStore_->Store(static_cast<std::int32_t>(resident_.ShotCount()));
}

bool SettingsWindow::CursorOptionOn() const { return window_.Checked(ControlId::CheckBox1); }

bool SettingsWindow::IntervalShotsOn() const { return window_.Checked(ControlId::CheckBox3); }

bool SettingsWindow::ActiveWindowShotsOn() const { return window_.Checked(ControlId::CheckBox4); }

void SettingsWindow::SetCursorOption(bool on) { window_.SetChecked(ControlId::CheckBox1, on); }

void SettingsWindow::SetIntervalShots(bool on) { window_.SetChecked(ControlId::CheckBox3, on); }

}  // namespace velnor
