// Loading setting.ini into the settings window at start, and saving the
// window (and the shot counter) back at close, with the autostart entry.
//
// The file mirrors the controls one to one: every value goes straight into
// its control, so the control's own handlers run as if the user had made
// the change, and every value is read back from its control at close.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <string>

#include "settings/AutostartEntry.h"
#include "settings/ExePaths.h"
#include "settings/FolderTest.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsLocation.h"
#include "ui/TFMain.h"
#include "ui/UpDown.h"

namespace velnor {
namespace {

// A tab index from the file outside the four tabs means no tab is chosen.
// A tab widget always shows one, so the window keeps showing its first tab
// and remembers here that none was chosen, until the user or the program
// picks one; a close before that writes -1 back, as it was read.
const char* const kNoTabChosen = "velnorNoTabChosen";

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

std::string FromQt(const QString& text) { return text.toStdString(); }

// An index outside the list leaves no entry selected.
void SelectListIndex(QComboBox* list, std::int32_t index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void SelectTab(QTabWidget* page, std::int32_t index) {
  if (index >= 0 && index < page->count()) {
    page->setCurrentIndex(index);
    page->setProperty(kNoTabChosen, false);
  } else {
    page->setProperty(kNoTabChosen, true);
  }
}

std::int32_t ChosenTab(const QTabWidget* page) {
  return page->property(kNoTabChosen).toBool() ? -1 : page->currentIndex();
}

}  // namespace

void TFMain::LoadSettings() {
  const ExePaths paths = CurrentExePaths();
  ExeName = paths.ExeName;
  ExeDir = paths.ExeDir;

  // Once a tab is picked, by a click or by the program, a tab is chosen.
  connect(Page, &QTabWidget::currentChanged, this,
          [this] { Page->setProperty(kNoTabChosen, false); });
  connect(Page->tabBar(), &QTabBar::tabBarClicked, this,
          [this] { Page->setProperty(kNoTabChosen, false); });

  {
    // Read once into memory; released at the end of this block, also when a
    // handler below throws (an interval that is no number).
    const IniFile ini(SettingsFilePath(ExeDir));
    SelectListIndex(ComboBox1, ini.ReadInteger("Image", "Format", 0));
    Edit1->setText(ToQt(ini.ReadString("Image", "Quality", "100")));
    CheckBox1->setChecked(ini.ReadBool("Image", "Cursor", false));
    Job->ShotCount = ini.ReadInteger("Save", "Count", 1);
    Edit2->setText(ToQt(ini.ReadString("Save", "Path", "")));
    SelectListIndex(ComboBox2, ini.ReadInteger("Save", "File", 1));
    Edit3->setText(ToQt(ini.ReadString("Save", "Name", "ScreenShot")));
    CheckBox2->setChecked(ini.ReadBool("Save", "Clear", true));
    SelectTab(Page, ini.ReadInteger("Other", "Page", 3));
    CheckBox3->setChecked(ini.ReadBool("Other", "Timer", false));
    Edit4->setText(ToQt(ini.ReadString("Other", "Interval", "2")));
    CheckBox4->setChecked(ini.ReadBool("Other", "Active", false));
    CheckBox5->setChecked(ini.ReadBool("Other", "Auto", false));
    CheckBox6->setChecked(ini.ReadBool("Other", "Startup", false));
  }

  // The quality controls start hidden; JPEG shows them.
  if (ComboBox1->currentIndex() == 1) {
    Label2->show();
    Edit1->show();
    UpDown1->show();
    Label3->show();
  }
  // Naming by date and time alone needs no name text.
  if (ComboBox2->currentIndex() == 0) {
    Label6->hide();
    Edit3->hide();
  }
  // A folder that went away since the last run falls back to ours (or, for
  // an installed program, to the user's pictures folder).
  if (!IsExistingFolder(FromQt(Edit2->text()))) {
    Edit2->setText(ToQt(DefaultOutputFolder(ExeDir)));
  }
  // An interval that is no number ends the program here (EConvertError),
  // before the window is usable and with the file left as it was.
  Edit4->setText(ToQt(CorrectedIntervalText(FromQt(Edit4->text()))));
}

void TFMain::SaveSettings() {
  if (!CheckBox2->isChecked()) {
    Job->ShotCount = 1;
  }

  if (CheckBox6->isChecked()) {
    if (!ExeName.empty()) WriteAutostartEntry(ExeName);
  } else {
    RemoveAutostartEntry();
  }

  const std::string path = SettingsFilePath(ExeDir);
  CreateFoldersFor(path);
  IniFile ini(path);
  ini.WriteInteger("Image", "Format", ComboBox1->currentIndex());
  ini.WriteString("Image", "Quality", FromQt(Edit1->text()));
  ini.WriteBool("Image", "Cursor", CheckBox1->isChecked());
  ini.WriteInteger("Save", "Count", Job->ShotCount);
  ini.WriteString("Save", "Path", FromQt(Edit2->text()));
  ini.WriteInteger("Save", "File", ComboBox2->currentIndex());
  ini.WriteString("Save", "Name", FromQt(Edit3->text()));
  ini.WriteBool("Save", "Clear", CheckBox2->isChecked());
  ini.WriteInteger("Other", "Page", ChosenTab(Page));
  ini.WriteBool("Other", "Timer", CheckBox3->isChecked());
  ini.WriteString("Other", "Interval", FromQt(Edit4->text()));
  ini.WriteBool("Other", "Active", CheckBox4->isChecked());
  ini.WriteBool("Other", "Auto", CheckBox5->isChecked());
  ini.WriteBool("Other", "Startup", CheckBox6->isChecked());
  // One atomic replace: the save lands whole or the old file stays.
  ini.Flush();
}

}  // namespace velnor
