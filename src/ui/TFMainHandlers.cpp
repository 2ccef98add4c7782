// The settings window's handlers: the start button's checks, the key
// filters of the fields, the corrections when a field is left, the rules
// that show and hide controls, and the link labels of the version tab.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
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

#include <optional>
#include <string>
#include <string_view>

#include "common/IntegerText.h"
#include "settings/FolderTest.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"
#include "ui/UpDown.h"

namespace velnor {

namespace {

constexpr int kSaveTab = 1;
// QTimer cannot take a negative interval and spins at zero; a field text
// whose interval comes out at or below zero gets one second instead.
constexpr int kShortestTimerInterval = 1000;

void Warn(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::Ok, owner);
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
    Warn(this, QStringLiteral("保存先を指定して下さい"));
    Page->setCurrentIndex(kSaveTab);
    Button1->click();
    return;
  }
  if (!IsExistingFolder(folder.toStdString())) {
    Warn(this, QStringLiteral("指定されたフォルダは存在しません"));
    Page->setCurrentIndex(kSaveTab);
    Edit2->clear();
    Button1->click();
    return;
  }
  // The field's own flag: it may be "shown" while the whole window is not.
  if (!Edit3->isHidden() && Edit3->text().isEmpty()) {
    Warn(this, QStringLiteral("ファイル名の文字例を指定して下さい"));
    show();
    Page->setCurrentIndex(kSaveTab);
    Edit3->setFocus();
    return;
  }

  CaptureSnapshot& snapshot = Job->Snapshot;
  snapshot.SaveFormat = ComboBox1->currentIndex();
  // A quality that is no number stops the start right here.
  snapshot.JpegQuality = StrToInt(Edit1->text().toStdString());
  snapshot.NameMode = ComboBox2->currentIndex();
  std::string savePath = folder.toStdString();
  if (savePath.back() != '/') {
    savePath += '/';
  }
  snapshot.SavePath = savePath;
  snapshot.NameText = Edit3->text().toStdString();
  SetResidentMode(true);
}

void TFMain::ComboBox1Select() {
  const bool jpeg = ComboBox1->currentIndex() == 1;
  for (QWidget* quality : std::initializer_list<QWidget*>{Label2, Edit1, UpDown1, Label3}) {
    quality->setVisible(jpeg);
  }
}

void TFMain::ComboBox2Select() {
  const bool usesName = ComboBox2->currentIndex() > 0;
  Label6->setVisible(usesName);
  Edit3->setVisible(usesName);
}

void TFMain::CheckBox1Click() { N5->setChecked(CheckBox1->isChecked()); }

void TFMain::CheckBox3Click() {
  const bool on = CheckBox3->isChecked();
  for (QWidget* interval :
       std::initializer_list<QWidget*>{Label7, Edit4, UpDown2, Label8, CheckBox4}) {
    interval->setVisible(on);
  }
  N6->setChecked(on);
  if (on) {
    Timer->start();
  } else {
    Timer->stop();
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
  // Characters a file name cannot hold, or that would change its meaning.
  static constexpr std::u32string_view kRefused = U"\"*./:<>?\\|";
  if (Key >= 0x20 && Key <= 0x7F && kRefused.find(Key) != std::u32string_view::npos) {
    Key = 0;
    QApplication::beep();
  }
}

void TFMain::Edit1Exit() {
  const std::string text = Edit1->text().toStdString();
  if (text.empty()) {
    Edit1->setText(QStringLiteral("100"));
  } else if (StrToInt(text) > 100) {
    Edit1->setText(QStringLiteral("100"));
  }
}

void TFMain::Edit4Exit() {
  const std::string text = Edit4->text().toStdString();
  if (text.empty()) {
    Edit4->setText(QStringLiteral("2"));
    return;
  }
  const std::int32_t seconds = StrToInt(text);
  if (seconds == 0) {
    Edit4->setText(QStringLiteral("1"));
  } else if (seconds > 600) {
    Edit4->setText(QStringLiteral("600"));
  }
}

void TFMain::Edit4Change() {
  const std::string text = Edit4->text().toStdString();
  if (text.empty()) {
    return;
  }
  // Seconds to milliseconds in 32 bits, wrapping as the interval always has.
  const auto milliseconds =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(StrToInt(text)) * 1000U);
  Timer->setInterval(milliseconds > 0 ? milliseconds : kShortestTimerInterval);
}

void TFMain::Button1Click() {
  if (FolderPicker == nullptr) return;
  if (const std::optional<std::string> folder = FolderPicker->PickFolder()) {
    Edit2->setText(QString::fromStdString(*folder));
  }
}

void TFMain::Label15Click(QLabel* Sender) {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + Sender->text()));
}

void TFMain::Label17Click(QLabel* Sender) { QDesktopServices::openUrl(QUrl(Sender->text())); }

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
