// The settings window's handlers: the start button's checks, the key
// filters of the fields, the corrections when a field is left, the rules
// that show and hide controls, and the link labels of the version tab.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include "ui/ResidentController.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/IntegerText.h"
#include "settings/ExistingFolder.h"
#include "settings/Settings.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"
#include "ui/UpDown.h"

namespace velnor {

namespace {

constexpr int kSaveTab = 1;

void Warn(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Warning, MessageText::tr("警告"), text, QMessageBox::Ok, owner);
  box.exec();
}

void SetLinkLook(QLabel* label, bool underMouse) {
  QFont font = label->font();
  font.setBold(true);
  font.setUnderline(underMouse);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, underMouse ? QColor(255, 0, 0) : QColor(0, 0, 255));
  label->setPalette(palette);
}

}  // namespace

void TFMain::StartButtonClick() {
  const QString folder = Edit2->text();
  if (folder.isEmpty()) {
    Warn(this, MessageText::tr("保存先を指定して下さい"));
    Page->setCurrentIndex(kSaveTab);
    Button1->click();
    return;
  }
  if (!IsExistingFolder(folder.toStdString())) {
    Warn(this, MessageText::tr("指定されたフォルダは存在しません"));
    Page->setCurrentIndex(kSaveTab);
    Edit2->clear();
    Button1->click();
    return;
  }
  // Every shot would fail there. The window comes up too: the automatic
  // start presses this button with the window not shown.
  if (!IsWritableFolder(folder.toStdString())) {
    Warn(this, MessageText::tr("指定されたフォルダに書き込めません"));
    show();
    Page->setCurrentIndex(kSaveTab);
    Button1->click();
    return;
  }
  // The field's own flag: it may be "shown" while the whole window is not.
  if (!Edit3->isHidden() && Edit3->text().isEmpty()) {
    Warn(this, MessageText::tr("ファイル名の文字例を指定して下さい"));
    show();
    Page->setCurrentIndex(kSaveTab);
    Edit3->setFocus();
    return;
  }

  const Settings settings = Binding->FromWindow();
  CaptureSnapshot& snapshot = Resident->Job->Snapshot;
  snapshot.SaveFormat = settings.format;
  // A quality that is no number stops the start right here.
  snapshot.JpegQuality = StrToInt(settings.quality);
  snapshot.NameMode = static_cast<std::int32_t>(settings.naming);
  std::string savePath = settings.folder;
  if (savePath.back() != '/') {
    savePath += '/';
  }
  snapshot.SavePath = savePath;
  snapshot.NameText = settings.nameText;
  Resident->SetResidentMode(true);
}

void TFMain::ComboBox1Select() {
  const bool jpeg = ShowsQuality(SaveFormatOf(ComboBox1->currentIndex()));
  for (QWidget* quality : std::initializer_list<QWidget*>{Label2, Edit1, UpDown1, Label3}) {
    quality->setVisible(jpeg);
  }
}

void TFMain::ComboBox2Select() {
  const bool usesName = UsesNameText(NamingModeOf(ComboBox2->currentIndex()));
  Label6->setVisible(usesName);
  Edit3->setVisible(usesName);
}

void TFMain::CheckBox1Click() { Resident->N5->setChecked(CheckBox1->isChecked()); }

void TFMain::CheckBox3Click() {
  const bool on = CheckBox3->isChecked();
  for (QWidget* interval :
       std::initializer_list<QWidget*>{Label7, Edit4, UpDown2, Label8, CheckBox4}) {
    interval->setVisible(on);
  }
  Resident->N6->setChecked(on);
  if (on) {
    Resident->Timer->start();
  } else {
    Resident->Timer->stop();
  }
}

void TFMain::Edit1KeyPress(char32_t& Key) {
  if ((Key >= U'0' && Key <= U'9') || Key == U'\b') {
    return;
  }
  Key = 0;
  QApplication::beep();
}

void TFMain::Edit4KeyPress(char32_t& Key) { Edit1KeyPress(Key); }

void TFMain::Edit3KeyPress(char32_t& Key) {
  if (IsRefusedNameCharacter(Key)) {
    Key = 0;
    QApplication::beep();
  }
}

// A text that the rule leaves alone is not set again, so the cursor stays.
void TFMain::Edit1Exit() {
  const std::string text = Edit1->text().toStdString();
  const std::string corrected = CorrectedQualityText(text);
  if (corrected != text) Edit1->setText(QString::fromStdString(corrected));
}

void TFMain::Edit4Exit() {
  const std::string text = Edit4->text().toStdString();
  const std::string corrected = LeftIntervalText(text);
  if (corrected != text) Edit4->setText(QString::fromStdString(corrected));
}

void TFMain::Edit4Change() {
  if (const auto period = TimerPeriodMs(Edit4->text().toStdString())) {
    Resident->Timer->setInterval(*period);
  }
}

void TFMain::Button1Click() {
  if (FolderPicker == nullptr) return;
  if (const std::optional<std::string> folder = FolderPicker->PickFolder()) {
    Edit2->setText(QString::fromStdString(*folder));
  }
}

void TFMain::Label15Click(QLabel* Sender) {
  if (!OpenUrl(QUrl(QStringLiteral("mailto:") + Sender->text()))) ShowAddress(Sender->text());
}

void TFMain::Label17Click(QLabel* Sender) {
  if (!OpenUrl(QUrl(Sender->text()))) ShowAddress(Sender->text());
}

void TFMain::ShowAddress(const QString& address) {
  // Nothing on this system opens the address: the user can copy it from here.
  QMessageBox box(
      QMessageBox::Information, QStringLiteral("VelnorTOOL"),
      MessageText::tr("このアドレスを開けるアプリケーションがありません\n%1").arg(address),
      QMessageBox::Ok, this);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

void TFMain::Label15MouseEnter(QLabel* Sender) { SetLinkLook(Sender, true); }
void TFMain::Label15MouseLeave(QLabel* Sender) { SetLinkLook(Sender, false); }
void TFMain::Label17MouseEnter(QLabel* Sender) { SetLinkLook(Sender, true); }
void TFMain::Label17MouseLeave(QLabel* Sender) { SetLinkLook(Sender, false); }

bool TFMain::FilterTypedKey(QObject* watched, QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  // Focus moves and the Delete key are keys, not typed characters.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) {
    return false;
  }
  bool dropped = false;
  // The number fields take no more characters than their limit, also when
  // the file filled them with a longer text (the validator then lets any
  // change through, since the text was never valid).
  if (watched == Edit1 || watched == Edit4) {
    const auto* edit = static_cast<QLineEdit*>(watched);
    for (const char32_t typed : key->text().toUcs4()) {
      if (typed >= U'0' && typed <= U'9' &&
          edit->text().size() - edit->selectedText().size() >= kNumberFieldLength) {
        return true;
      }
    }
  }
  for (char32_t typed : key->text().toUcs4()) {
    if (watched == Edit3) {
      Edit3KeyPress(typed);
    } else if (watched == Edit1) {
      Edit1KeyPress(typed);
    } else {
      Edit4KeyPress(typed);
    }
    dropped = dropped || typed == 0;
  }
  return dropped;
}

void TFMain::FilterComposedText(QInputMethodEvent* event) {
  // Text from an input method passes the name filter character by character
  // too, so that no refused character reaches the name that way.
  QString kept;
  bool dropped = false;
  for (char32_t typed : event->commitString().toUcs4()) {
    Edit3KeyPress(typed);
    if (typed == 0) {
      dropped = true;
    } else {
      kept.append(QString::fromUcs4(&typed, 1));
    }
  }
  if (dropped) {
    event->setCommitString(kept, event->replacementStart(), event->replacementLength());
  }
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label15 || watched == Label17) {
    auto* label = static_cast<QLabel*>(watched);
    const bool mail = watched == Label15;
    switch (event->type()) {
      case QEvent::Enter:
        mail ? Label15MouseEnter(label) : Label17MouseEnter(label);
        break;
      case QEvent::Leave:
        mail ? Label15MouseLeave(label) : Label17MouseLeave(label);
        break;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
          mail ? Label15Click(label) : Label17Click(label);
        }
        break;
      }
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (watched == Edit1 || watched == Edit3 || watched == Edit4) {
    if (event->type() == QEvent::KeyPress) {
      return FilterTypedKey(watched, event);
    }
    if (event->type() == QEvent::InputMethod && watched == Edit3) {
      FilterComposedText(static_cast<QInputMethodEvent*>(event));
    }
    if (event->type() == QEvent::FocusOut) {
      // Leaving the field for another control of this window, not the
      // window losing the focus to another program or a popup.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        if (watched == Edit1) {
          Edit1Exit();
        } else if (watched == Edit4) {
          Edit4Exit();
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velnor
