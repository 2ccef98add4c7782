// The settings window as its table of controls describes it, in the
// language of the installed translation: each row's widget, of its kind,
// under its parent, with its texts, hint and starting state.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <set>
#include <span>

#include "UiTestSupport.h"
#include "program/ControlTable.h"
#include "ui/TFMain.h"
#include "ui/UpDown.h"

namespace velnor::test {
namespace {

class WindowFromTableTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UiLanguage> {
 protected:
  // The language scope is made before the base fixture builds the window, so every widget text is
  // set in the parameter's language. TearDown reverses the order, so the window is gone before the
  // scope ends.
  void SetUp() override {
    language_ = std::make_unique<LanguageScope>(GetParam());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    language_.reset();
  }

  // Reads a table text in the fixture's language, where Japanese maps to Japanese and any other
  // value to English. It converts the result from UTF-8, so the text compares with the widget's
  // QString.
  QString Text(const ControlText& text) const {
    return QString::fromUtf8(TextIn(
        text, GetParam() == UiLanguage::Japanese ? UserLanguage::Japanese : UserLanguage::English));
  }

  // It is made in SetUp and reset in TearDown, so the translation covers the window's whole
  // lifetime.
  std::unique_ptr<LanguageScope> language_;
};

TEST_P(WindowFromTableTest, InstalledTranslationChoosesTheLanguage) {
  EXPECT_EQ(InstalledUiLanguage(), GetParam());
}

TEST_P(WindowFromTableTest, EveryRowIsOneWidgetAsDescribed) {
  // A sheet's text sits on the tab bar, not on the sheet, so tab sheet rows are looked up through
  // this widget.
  const auto* tabs = qobject_cast<QTabWidget*>(main_->Widget(ControlId::Page));
  ASSERT_NE(tabs, nullptr);
  for (const ControlSpec& row : AllControls()) {
    // Every failure carries the row's numeric id, since one test walks all rows.
    const std::string name = "control " + std::to_string(static_cast<int>(row.id));
    QWidget* const widget = main_->Widget(row.id);
    ASSERT_NE(widget, nullptr) << name;
    // The Form row is the main window itself, so only its size is compared with the row's place.
    // Its hint, visibility and parent are not checked.
    if (row.kind == ControlKind::Form) {
      EXPECT_EQ(widget, main_.get());
      EXPECT_EQ(widget->size(), QSize(row.place.width, row.place.height));
      continue;
    }
    EXPECT_EQ(widget->toolTip(), Text(row.hint)) << name;
    // The tabs show one sheet at a time.
    if (row.kind == ControlKind::TabSheet) {
      // A sheet counts only by its index and tab text. Its parent is skipped because the tab
      // widget moves pages into a stack of its own.
      const int index = tabs->indexOf(widget);
      ASSERT_GE(index, 0) << name;
      EXPECT_EQ(tabs->tabText(index), Text(row.text)) << name;
      continue;
    }
    // isHidden reads the widget's own flag, not its ancestors', so a control on an unselected
    // sheet still passes as visible.
    EXPECT_EQ(widget->isHidden(), !row.visible) << name;
    EXPECT_EQ(widget->parentWidget(), main_->Widget(row.parent)) << name;
    switch (row.kind) {
      case ControlKind::GroupBox:
        // Each kind asserts its cast first, since the following expectation dereferences the cast.
        ASSERT_NE(qobject_cast<QGroupBox*>(widget), nullptr) << name;
        EXPECT_EQ(qobject_cast<QGroupBox*>(widget)->title(), Text(row.text)) << name;
        break;
      case ControlKind::Label:
        ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr) << name;
        EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), Text(row.text)) << name;
        break;
      case ControlKind::List: {
        const auto* list = qobject_cast<QComboBox*>(widget);
        ASSERT_NE(list, nullptr) << name;
        // Asserting the count first keeps the loop's index inside row.entries.
        ASSERT_EQ(list->count(), static_cast<int>(row.entries.size())) << name;
        for (int i = 0; i < list->count(); ++i) {
          EXPECT_EQ(list->itemText(i), Text(row.entries[static_cast<std::size_t>(i)])) << name;
        }
        // For a list, row.initial is the selected index. For arrows it is the position, and for a
        // check box a nonzero value means ticked.
        EXPECT_EQ(list->currentIndex(), row.initial) << name;
        break;
      }
      case ControlKind::Edit:
        ASSERT_NE(qobject_cast<QLineEdit*>(widget), nullptr) << name;
        EXPECT_EQ(qobject_cast<QLineEdit*>(widget)->text(), Text(row.text)) << name;
        break;
      case ControlKind::UpDown: {
        const auto* arrows = qobject_cast<UpDown*>(widget);
        ASSERT_NE(arrows, nullptr) << name;
        // The arrows must be tied to the widget of the row named as their buddy.
        EXPECT_EQ(arrows->Associate(), main_->Widget(row.buddy)) << name;
        EXPECT_EQ(arrows->Min(), row.limits.min) << name;
        EXPECT_EQ(arrows->Max(), row.limits.max) << name;
        EXPECT_EQ(arrows->Increment(), row.limits.step) << name;
        EXPECT_EQ(arrows->Position(), row.initial) << name;
        break;
      }
      case ControlKind::CheckBox:
        ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr) << name;
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), Text(row.text)) << name;
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->isChecked(), row.initial != 0) << name;
        break;
      case ControlKind::Button:
        ASSERT_NE(qobject_cast<QPushButton*>(widget), nullptr) << name;
        EXPECT_EQ(qobject_cast<QPushButton*>(widget)->text(), Text(row.text)) << name;
        break;
      case ControlKind::Bevel:
        // A bevel is checked only for its kind, so EXPECT suffices here.
        EXPECT_NE(qobject_cast<QFrame*>(widget), nullptr) << name;
        break;
      case ControlKind::Image:
        ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr) << name;
        // A non-null pixmap shows that the image was loaded.
        EXPECT_FALSE(qobject_cast<QLabel*>(widget)->pixmap().isNull()) << name;
        break;
      // Form and TabSheet rows already left the loop through continue. Tabs has no kind check of
      // its own.
      case ControlKind::Form:
      case ControlKind::Tabs:
      case ControlKind::TabSheet:
        break;
    }
  }
}

// The Tab key walks the fields in the table's order, past the parts of a
// field (the tabs' bar, the arrows' buttons); a hidden field is passed over
// only while hidden.
TEST_P(WindowFromTableTest, TabKeyFollowsTheFocusOrder) {
  std::set<const QWidget*> controls;
  // Only table widgets count as fields, so inner parts of the focus chain are stepped over.
  for (const ControlSpec& row : AllControls()) controls.insert(main_->Widget(row.id));
  const std::span<const ControlId> order = FocusOrder();
  // Each pass checks one neighbouring pair, from order[i-1] to order[i].
  for (std::size_t i = 1; i < order.size(); ++i) {
    const QWidget* next = main_->Widget(order[i - 1])->nextInFocusChain();
    // The walk moves past widgets outside the table and past table widgets that refuse Tab focus.
    while (!controls.contains(next) || !(next->focusPolicy() & Qt::TabFocus)) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, main_->Widget(order[i])) << i;
  }
}

// The suite runs once per language, and LanguageName names each instance.
INSTANTIATE_TEST_SUITE_P(Languages, WindowFromTableTest,
                         ::testing::Values(UiLanguage::Japanese, UiLanguage::English),
                         LanguageName);

}  // namespace
}  // namespace velnor::test
