#pragma once
// Up-down arrows attached to a single-line edit: each click on an arrow, and
// the Up or Down key in the edit, moves the number in the edit by a step
// within a range (no wrap-around) and writes the new number into the edit's
// text, so the edit's own change handling runs as if the user had typed it.

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QToolButton;

namespace velnor {

class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  // The edit whose number the arrows move; its Up/Down keys move it too.
  void SetAssociate(QLineEdit* edit);
  QLineEdit* Associate() const { return associate_; }

  void SetRange(std::int32_t min, std::int32_t max);
  void SetIncrement(std::int32_t increment) { increment_ = increment; }
  void SetPosition(std::int32_t position);
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  std::int32_t Increment() const { return increment_; }
  // The last number the arrows wrote or read from the edit.
  std::int32_t Position() const { return position_; }

  // One step up (+1) or down (-1); what a click on an arrow does.
  void Step(int direction);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* associate_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  std::int32_t min_ = 0;
  std::int32_t max_ = 100;
  std::int32_t increment_ = 1;
  std::int32_t position_ = 0;
};

}  // namespace velnor
