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

#include "program/DialogTexts.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"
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

QWidget* FormFrontEnd::Widget(ControlId control) const { return form_.Widget(control); }

UserLanguage FormFrontEnd::Language() const { return InstalledUserLanguage(); }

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
    QMessageBox box(QMessageBox::Warning,
                    ToQt(DialogTextOf(DialogText::WarningTitle, InstalledUserLanguage())),
                    ToQt(text), QMessageBox::Ok, &form_);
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
