// The settings window's handlers: Qt's events turned into the window's
// rules (program/SettingsWindow), and the look of the link labels under
// the mouse.

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <string>

#include "ui/TFMain.h"

namespace velnor {

namespace {

// Bold in both states; the mouse adds an underline and turns the text red, otherwise it is blue.
// Font and palette come back as copies, so each is changed and set back on the label.
void SetLinkLook(QLabel* label, bool underMouse) {
  QFont font = label->font();
  font.setBold(true);
  font.setUnderline(underMouse);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, underMouse ? QColor(255, 0, 0) : QColor(0, 0, 255));
  label->setPalette(palette);
}

// Splits the text into code points rather than UTF-16 units, so a character outside the Basic
// Multilingual Plane counts as one character, not two.
std::u32string Characters(const QString& text) {
  const QList<uint> characters = text.toUcs4();
  return std::u32string(characters.begin(), characters.end());
}

}  // namespace

// Each handler forwards to Binding. The check boxes and Edit4's change have no handler of their
// own and report through Changed with their control's id.
void TFMain::StartButtonClick() { Binding->StartButtonClick(); }
void TFMain::ComboBox1Select() { Binding->ComboBox1Select(); }
void TFMain::ComboBox2Select() { Binding->ComboBox2Select(); }
void TFMain::CheckBox1Click() { Binding->Changed(ControlId::CheckBox1); }
void TFMain::CheckBox3Click() { Binding->Changed(ControlId::CheckBox3); }
// Key is passed by reference, so Binding can change the caller's Key.
void TFMain::Edit1KeyPress(char32_t& Key) { Binding->Edit1KeyPress(Key); }
void TFMain::Edit3KeyPress(char32_t& Key) { Binding->Edit3KeyPress(Key); }
void TFMain::Edit4KeyPress(char32_t& Key) { Binding->Edit4KeyPress(Key); }
void TFMain::Edit1Exit() { Binding->Edit1Exit(); }
void TFMain::Edit4Exit() { Binding->Edit4Exit(); }
void TFMain::Edit4Change() { Binding->Changed(ControlId::Edit4); }
void TFMain::Button1Click() { Binding->Button1Click(); }
void TFMain::Label15Click(QLabel* /*Sender*/) { Binding->Label15Click(); }
void TFMain::Label17Click(QLabel* /*Sender*/) { Binding->Label17Click(); }

// Entering and leaving only restyle the label; Binding never hears of them.
void TFMain::Label15MouseEnter(QLabel* Sender) { SetLinkLook(Sender, true); }
void TFMain::Label15MouseLeave(QLabel* Sender) { SetLinkLook(Sender, false); }
void TFMain::Label17MouseEnter(QLabel* Sender) { SetLinkLook(Sender, true); }
void TFMain::Label17MouseLeave(QLabel* Sender) { SetLinkLook(Sender, false); }

// Called only for a KeyPress on Edit1, Edit3 or Edit4. Returning true swallows the key before the
// field sees it.
bool TFMain::FilterTypedKey(QObject* watched, QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  // Focus moves and the Delete key are keys, not typed characters.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) {
    return false;
  }
  const auto* edit = static_cast<QLineEdit*>(watched);
  // Any other watched object counts as Edit4, which holds because eventFilter only passes the
  // three fields here.
  const ControlId field = watched == Edit1   ? ControlId::Edit1
                          : watched == Edit3 ? ControlId::Edit3
                                             : ControlId::Edit4;
  // What the key replaces does not count against the field's limit.
  const auto kept = static_cast<std::size_t>(edit->text().size() - edit->selectedText().size());
  // For example, "abcde" with "cd" selected gives 5 - 2 = 3 kept characters, since typing replaces
  // the selection.
  return Binding->DropsTypedKey(field, Characters(key->text()), kept);
}

// Text committed by an input method arrives without a KeyPress, so it is checked separately. The
// event is rewritten only when ComposedName returns a different number of characters, and it keeps
// the original replacement range.
void TFMain::FilterComposedText(QInputMethodEvent* event) {
  const std::u32string committed = Characters(event->commitString());
  const std::u32string kept = Binding->ComposedName(committed);
  if (kept.size() != committed.size()) {
    event->setCommitString(QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size())),
                           event->replacementStart(), event->replacementLength());
  }
}

// Label clicks and hover, typed keys, composed text and focus loss are routed to the handlers.
// Only the typed-key path can return true and swallow an event.
bool TFMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label15 || watched == Label17) {
    auto* label = static_cast<QLabel*>(watched);
    // mail is true for Label15 and false for Label17, and picks the handler pair in each case
    // below.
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
        // A release counts as a click only for the left button and only inside the label. A press
        // dragged off the label therefore does nothing.
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
          mail ? Label15Click(label) : Label17Click(label);
        }
        break;
      }
      default:
        break;
    }
    // Label events are never swallowed; the label still receives every one of them.
    return QWidget::eventFilter(watched, event);
  }
  if (watched == Edit1 || watched == Edit3 || watched == Edit4) {
    if (event->type() == QEvent::KeyPress) {
      return FilterTypedKey(watched, event);
    }
    // Only Edit3 filters composed text. The event then goes on to the field with its possibly
    // rewritten commit string.
    if (event->type() == QEvent::InputMethod && watched == Edit3) {
      FilterComposedText(static_cast<QInputMethodEvent*>(event));
    }
    if (event->type() == QEvent::FocusOut) {
      // Leaving the field for another control of this window, not the
      // window losing the focus to another program or a popup.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Tab and clicks on other controls run the exit check. Edit3 has no exit handler.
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
