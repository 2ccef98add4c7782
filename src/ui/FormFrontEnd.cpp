#include "ui/FormFrontEnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include "ui/TFDir.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"
#include "ui/UiLanguage.h"
#include "ui/UpDown.h"

namespace velnor {

namespace {

// A tab index from the file outside the four tabs means no tab is chosen.
// A tab widget always shows one, so the window keeps showing its first tab
// and remembers here that none was chosen, until the user or the program
// picks one; a close before that writes -1 back, as it was read.
const char* const kNoTabChosen = "velnorNoTabChosen";

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FormFrontEnd::FormFrontEnd(TFMain& form) : form_(form) {
  // Once a tab is picked, by a click or by the program, a tab is chosen.
  QTabWidget* page = form_.Page;
  QObject::connect(page, &QTabWidget::currentChanged, &form_,
                   [page] { page->setProperty(kNoTabChosen, false); });
  QObject::connect(page->tabBar(), &QTabBar::tabBarClicked, &form_,
                   [page] { page->setProperty(kNoTabChosen, false); });
}

// The form's fields by their names.
QWidget* FormFrontEnd::Widget(ControlId control) const {
  TFMain& f = form_;
  switch (control) {
    case ControlId::Form:
      return &f;
    case ControlId::Page:
      return f.Page;
    case ControlId::TabSheet1:
      return f.TabSheet1;
    case ControlId::TabSheet2:
      return f.TabSheet2;
    case ControlId::TabSheet3:
      return f.TabSheet3;
    case ControlId::TabSheet4:
      return f.TabSheet4;
    case ControlId::GroupBox1:
      return f.GroupBox1;
    case ControlId::GroupBox2:
      return f.GroupBox2;
    case ControlId::GroupBox3:
      return f.GroupBox3;
    case ControlId::GroupBox4:
      return f.GroupBox4;
    case ControlId::Label1:
      return f.Label1;
    case ControlId::Label2:
      return f.Label2;
    case ControlId::Label3:
      return f.Label3;
    case ControlId::Label4:
      return f.Label4;
    case ControlId::Label5:
      return f.Label5;
    case ControlId::Label6:
      return f.Label6;
    case ControlId::Label7:
      return f.Label7;
    case ControlId::Label8:
      return f.Label8;
    case ControlId::Label9:
      return f.Label9;
    case ControlId::Label10:
      return f.Label10;
    case ControlId::Label11:
      return f.Label11;
    case ControlId::Label12:
      return f.Label12;
    case ControlId::Label13:
      return f.Label13;
    case ControlId::Label14:
      return f.Label14;
    case ControlId::Label15:
      return f.Label15;
    case ControlId::Label16:
      return f.Label16;
    case ControlId::Label17:
      return f.Label17;
    case ControlId::ComboBox1:
      return f.ComboBox1;
    case ControlId::ComboBox2:
      return f.ComboBox2;
    case ControlId::Edit1:
      return f.Edit1;
    case ControlId::Edit2:
      return f.Edit2;
    case ControlId::Edit3:
      return f.Edit3;
    case ControlId::Edit4:
      return f.Edit4;
    case ControlId::UpDown1:
      return f.UpDown1;
    case ControlId::UpDown2:
      return f.UpDown2;
    case ControlId::Bevel1:
      return f.Bevel1;
    case ControlId::Bevel2:
      return f.Bevel2;
    case ControlId::Bevel3:
      return f.Bevel3;
    case ControlId::CheckBox1:
      return f.CheckBox1;
    case ControlId::CheckBox2:
      return f.CheckBox2;
    case ControlId::CheckBox3:
      return f.CheckBox3;
    case ControlId::CheckBox4:
      return f.CheckBox4;
    case ControlId::CheckBox5:
      return f.CheckBox5;
    case ControlId::CheckBox6:
      return f.CheckBox6;
    case ControlId::Button1:
      return f.Button1;
    case ControlId::StartButton:
      return f.StartButton;
    case ControlId::Image1:
      return f.Image1;
    case ControlId::SubIcon:
      return f.SubIcon;
  }
  return nullptr;
}

UserLanguage FormFrontEnd::Language() const { return TranslatedLanguage(); }

std::string FormFrontEnd::Text(ControlId control) const {
  QWidget* widget = Widget(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  return {};
}

void FormFrontEnd::SetText(ControlId control, const std::string& text) {
  QWidget* widget = Widget(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(ToQt(text));
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(ToQt(text));
}

bool FormFrontEnd::Checked(ControlId control) const {
  const auto* button = qobject_cast<QAbstractButton*>(Widget(control));
  return button != nullptr && button->isChecked();
}

void FormFrontEnd::SetChecked(ControlId control, bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(Widget(control))) button->setChecked(on);
}

std::int32_t FormFrontEnd::Index(ControlId control) const {
  if (control == ControlId::Page) {
    return form_.Page->property(kNoTabChosen).toBool() ? -1 : form_.Page->currentIndex();
  }
  const auto* list = qobject_cast<QComboBox*>(Widget(control));
  return list != nullptr ? list->currentIndex() : -1;
}

void FormFrontEnd::SetIndex(ControlId control, std::int32_t index) {
  if (control == ControlId::Page) {
    QTabWidget* page = form_.Page;
    if (index >= 0 && index < page->count()) {
      page->setCurrentIndex(index);
      page->setProperty(kNoTabChosen, false);
    } else {
      page->setProperty(kNoTabChosen, true);
    }
    return;
  }
  if (auto* list = qobject_cast<QComboBox*>(Widget(control))) {
    // An index outside the list leaves no entry selected.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  }
}

bool FormFrontEnd::IsShown(ControlId control) const { return !Widget(control)->isHidden(); }

void FormFrontEnd::SetShown(ControlId control, bool shown) { Widget(control)->setVisible(shown); }

void FormFrontEnd::Focus(ControlId control) {
  QWidget* widget = Widget(control);
  form_.show();
  for (QWidget* place = widget; place != nullptr; place = place->parentWidget()) {
    const int tab = form_.Page->indexOf(place);
    if (tab >= 0) {
      form_.Page->setCurrentIndex(tab);
      break;
    }
  }
  widget->setFocus();
}

void FormFrontEnd::ShowMessage(MessageKind kind, const std::string& text) {
  if (kind == MessageKind::Warning) {
    QMessageBox box(QMessageBox::Warning, MessageText::tr("警告"), ToQt(text), QMessageBox::Ok,
                    &form_);
    box.exec();
    return;
  }
  QMessageBox box(QMessageBox::Information, QStringLiteral("VelnorTOOL"), ToQt(text),
                  QMessageBox::Ok, &form_);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

void FormFrontEnd::Beep() { QApplication::beep(); }

std::optional<std::string> FormFrontEnd::PickFolder() {
  if (form_.FolderPicker == nullptr) return std::nullopt;
  return form_.FolderPicker->PickFolder();
}

bool FormFrontEnd::OpenAddress(const std::string& address) {
  return form_.OpenUrl(QUrl(ToQt(address)));
}

}  // namespace velnor
