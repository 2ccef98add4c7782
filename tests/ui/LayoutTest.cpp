// The window's layout with whatever fonts the session has: fixed size, and
// no control whose text is cut or that covers a neighbour, in Japanese and in
// English. Run once offscreen and once under a real X server with the CJK
// fonts.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include "UiTestSupport.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"

namespace velnor::test {
namespace {

// The window is built after the language is chosen, as at program start.
class LayoutTest : public MainWindowTest, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    language_ = std::make_unique<LanguageScope>(GetParam());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    language_.reset();
  }

  std::unique_ptr<LanguageScope> language_;
};

std::string NameOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return "label '" + label->text().toStdString() + "'";
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return "button '" + button->text().toStdString() + "'";
  }
  return widget->metaObject()->className();
}

// Every text shows whole, and no two controls of a box cover each other.
void ExpectRoomForEveryText(const QWidget* box) {
  const QList<QWidget*> controls = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* control : controls) {
    const QRect place = control->geometry();
    EXPECT_TRUE(box->rect().contains(place)) << NameOf(control) << " leaves its box";
    if (qobject_cast<const QLabel*>(control) != nullptr ||
        qobject_cast<const QCheckBox*>(control) != nullptr) {
      const QSize needed = control->sizeHint();
      EXPECT_LE(needed.width(), place.width()) << NameOf(control) << " is cut";
    }
    for (const QWidget* other : controls) {
      if (other != control && other->geometry().intersects(place)) {
        ADD_FAILURE() << NameOf(control) << " overlaps " << NameOf(other);
      }
    }
  }
}

TEST_P(LayoutTest, WindowHasItsFixedSizeAndCloseBoxOnly) {
  EXPECT_EQ(main_->size(), QSize(355, 269));
  EXPECT_EQ(main_->minimumSize(), main_->maximumSize());
  const Qt::WindowFlags flags = main_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(main_->Page->geometry(), QRect(8, 16, 339, 209));
  EXPECT_EQ(main_->StartButton->geometry(), QRect(8, 232, 339, 25));
  EXPECT_EQ(dir_->size(), QSize(368, 279));
}

TEST_P(LayoutTest, EveryTabShowsItsTextsWhole) {
  main_->show();
  // The tabs fit side by side, with no scroll arrows.
  EXPECT_LE(main_->Page->tabBar()->sizeHint().width(), main_->Page->width());
  for (QGroupBox* box : {main_->GroupBox1, main_->GroupBox2, main_->GroupBox3, main_->GroupBox4}) {
    SCOPED_TRACE(box->title().toStdString());
    EXPECT_EQ(box->geometry(), QRect(8, 8, 313, 161));
    EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry())) << "box cut by its tab";
    ExpectRoomForEveryText(box);
  }
  EXPECT_LE(main_->StartButton->sizeHint().width(), main_->StartButton->width());
  // Fitting a longer caption must not break the column the start options share.
  EXPECT_EQ(main_->CheckBox5->x(), main_->CheckBox6->x());
}

TEST_P(LayoutTest, FolderPickerShowsItsTextsWhole) {
  ExpectRoomForEveryText(dir_.get());
  for (const QPushButton* button : {dir_->Button1, dir_->Button2}) {
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    EXPECT_LE(textWidth, button->width() - 8) << NameOf(button);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest,
                         ::testing::Values(UiLanguage::Japanese, UiLanguage::English),
                         LanguageName);

}  // namespace
}  // namespace velnor::test
