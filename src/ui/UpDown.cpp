/*
 * Two auto-repeating arrow buttons split the widget's height, and a key filter sits on the
 * associated edit. Clicks and the Up/Down keys both end in Step, which reads the edit's number,
 * adds the increment, clamps it to the range and writes the result back. SetRange, SetPosition and
 * Step each clamp the stored position into min..max.
 */
#include "ui/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "common/IntegerText.h"

namespace velnor {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    // The arrows never take the focus from the edit they belong to.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setCursor(Qt::PointingHandCursor);
  }
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetAssociate(QLineEdit* edit) {
  if (associate_ != nullptr) {
    associate_->removeEventFilter(this);
  }
  associate_ = edit;
  if (associate_ != nullptr) {
    associate_->installEventFilter(this);
  }
}

void UpDown::SetRange(std::int32_t min, std::int32_t max) {
  min_ = min;
  max_ = max;
  // Narrowing the range pulls the position in: a position of 80 with a range of 0..50 becomes 50.
  position_ = std::clamp(position_, min_, max_);
}

void UpDown::SetPosition(std::int32_t position) { position_ = std::clamp(position, min_, max_); }

void UpDown::Step(int direction) {
  // The edit's number is the truth: the user may have typed over the last
  // position. A text that is no number steps from the last position.
  std::int64_t current = position_;
  if (associate_ != nullptr) {
    if (const auto typed = TryStrToInt(associate_->text().toStdString())) {
      current = *typed;
    }
  }
  // Summed in 64 bits so a typed number near the 32-bit limit cannot overflow: typed 250, step +1
  // and range 0..100 give 251, which is stored as 100.
  const std::int64_t moved = current + static_cast<std::int64_t>(direction) * increment_;
  position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, min_, max_));
  if (associate_ != nullptr) {
    const QString text = QString::number(position_);
    // At a range end the text does not change, so nothing is written.
    if (associate_->text() != text) {
      associate_->setText(text);
    }
  }
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A height of 21 gives the up arrow 10 pixels and the down arrow 11.
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  down_->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace velnor
