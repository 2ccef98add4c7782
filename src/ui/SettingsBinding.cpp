#include "ui/SettingsBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <string>

#include "settings/AutostartEntry.h"
#include "settings/CountStore.h"
#include "settings/ExePaths.h"
#include "settings/ExistingFolder.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "ui/ResidentController.h"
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

SettingsBinding::SettingsBinding(TFMain& form, ResidentController& resident)
    : form_(form), resident_(resident) {
  // Once a tab is picked, by a click or by the program, a tab is chosen.
  QTabWidget* page = form_.Page;
  QObject::connect(page, &QTabWidget::currentChanged, &form_,
                   [page] { page->setProperty(kNoTabChosen, false); });
  QObject::connect(page->tabBar(), &QTabBar::tabBarClicked, &form_,
                   [page] { page->setProperty(kNoTabChosen, false); });
}

Settings SettingsBinding::FromWindow() const {
  Settings s{};
  s.format = SaveFormatOf(form_.ComboBox1->currentIndex());
  s.quality = FromQt(form_.Edit1->text());
  s.cursor = form_.CheckBox1->isChecked();
  s.count = resident_.Job->ShotCount;
  s.folder = FromQt(form_.Edit2->text());
  s.naming = NamingModeOf(form_.ComboBox2->currentIndex());
  s.nameText = FromQt(form_.Edit3->text());
  s.keepCount = form_.CheckBox2->isChecked();
  s.page = ChosenTab(form_.Page);
  s.timer = form_.CheckBox3->isChecked();
  s.interval = FromQt(form_.Edit4->text());
  s.activeOnly = form_.CheckBox4->isChecked();
  s.autoStart = form_.CheckBox5->isChecked();
  s.startup = form_.CheckBox6->isChecked();
  return s;
}

void SettingsBinding::ToWindow(const Settings& s) {
  SelectListIndex(form_.ComboBox1, static_cast<std::int32_t>(s.format));
  form_.Edit1->setText(ToQt(s.quality));
  form_.CheckBox1->setChecked(s.cursor);
  resident_.Job->ShotCount = s.count;
  form_.Edit2->setText(ToQt(s.folder));
  SelectListIndex(form_.ComboBox2, static_cast<std::int32_t>(s.naming));
  form_.Edit3->setText(ToQt(s.nameText));
  form_.CheckBox2->setChecked(s.keepCount);
  SelectTab(form_.Page, s.page);
  form_.CheckBox3->setChecked(s.timer);
  form_.Edit4->setText(ToQt(s.interval));
  form_.CheckBox4->setChecked(s.activeOnly);
  form_.CheckBox5->setChecked(s.autoStart);
  form_.CheckBox6->setChecked(s.startup);

  const bool quality = ShowsQuality(s.format);
  for (QWidget* control :
       {static_cast<QWidget*>(form_.Label2), static_cast<QWidget*>(form_.Edit1),
        static_cast<QWidget*>(form_.UpDown1), static_cast<QWidget*>(form_.Label3)}) {
    control->setVisible(quality);
  }
  form_.Label6->setVisible(UsesNameText(s.naming));
  form_.Edit3->setVisible(UsesNameText(s.naming));
}

void SettingsBinding::Load() {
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
  ToWindow(CorrectedAfterLoad(loaded, DefaultOutputFolder(ExeDir)));
  countStorable_ = storable;
}

void SettingsBinding::Save() {
  Settings s = FromWindow();
  // The counter in memory stays: a shot that a close interrupted (the
  // capture icon's swap lets the close run) still takes its own number.
  if (!s.keepCount) s.count = 1;

  if (s.startup) {
    if (!ExeName.empty()) WriteAutostartEntry(ExeName);
  } else {
    RemoveAutostartEntry();
  }

  const std::string path = SettingsFilePath(ExeDir);
  CreateFoldersFor(path);
  IniFile ini(path);
  WriteSettings(ini, s);
  // One atomic replace: the save lands whole or the old file stays.
  ini.Flush();
}

void SettingsBinding::StoreCount() {
  if (!countStorable_ || !form_.CheckBox2->isChecked()) return;
  StoreShotCount(SettingsFilePath(ExeDir), resident_.Job->ShotCount);
}

}  // namespace velnor
