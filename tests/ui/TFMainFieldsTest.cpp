// The settings window's fields: key filters, corrections on leaving a field,
// the timer interval, the up-down arrows, and the show/hide rules.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "UrlCatcher.h"
#include "common/Errors.h"
#include "ui/TFMain.h"
#include "ui/UpDown.h"

namespace velnor::test {
namespace {

using FieldsTest = MainWindowTest;

// Edit1 and Edit4 share one rule: "1a-2" keeps only "12", Backspace still deletes, and a space, a
// letter, a full stop and Return all leave the text as it was.
TEST_F(FieldsTest, DigitFieldsTakeDigitsAndBackspaceOnly) {
  for (QLineEdit* edit : {main_->Edit1, main_->Edit4}) {
    edit->clear();
    Type(edit, QStringLiteral("1a-2"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    Type(edit, QStringLiteral(" x."));  // space, letter, full stop
    PressKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
  }
  // Calling the key handler directly tests the filter alone: a key it keeps comes back unchanged,
  // and a key it refuses is set to zero.
  for (char32_t code : {U'0', U'5', U'9', U'\b'}) {
    char32_t key = code;
    main_->Edit1KeyPress(key);
    EXPECT_EQ(key, code);
  }
  // Full-width digits and kana are refused as well, so only ASCII digits and Backspace pass. This
  // loop uses Edit4KeyPress, while the loop above used Edit1KeyPress.
  for (char32_t code : {U'a', U'/', U' ', U'\r', char32_t{0x1B}, char32_t{0x16}, U'５', U'あ'}) {
    char32_t key = code;
    main_->Edit4KeyPress(key);
    EXPECT_EQ(key, 0U) << static_cast<std::uint32_t>(code);
  }
}

// Edit3 refuses exactly the ten characters in refused. It lets everything else through, including
// other punctuation, Backspace, 0x7F, kana, kanji and the full-width backslash and slash.
TEST_F(FieldsTest, NameFieldRefusesTheTenFileNameCharacters) {
  const std::u32string refused = U"\"*./:<>?\\|";
  for (char32_t code : refused) {
    char32_t key = code;
    main_->Edit3KeyPress(key);
    EXPECT_EQ(key, 0U) << static_cast<std::uint32_t>(code);
  }
  const std::u32string allowed =
      U"aZ09 -_'!#$%&()+,;=@[]^`{}~\b\x7F"
      U"あ漢ｶ＼／";
  for (char32_t code : allowed) {
    char32_t key = code;
    main_->Edit3KeyPress(key);
    EXPECT_EQ(key, code) << static_cast<std::uint32_t>(code);
  }
  main_->Edit3->clear();
  // Through real key events the refused '/', ':', '.' and '?' vanish, while the space, hyphen,
  // underscore and kanji stay in place.
  Type(main_->Edit3, QStringLiteral("a/b:c.d e-f_g画像?"));
  EXPECT_EQ(main_->Edit3->text(), QStringLiteral("abcd e-f_g画像"));
}

TEST_F(FieldsTest, TypingStopsAtThreeCharactersButCodeMaySetMore) {
  main_->Edit4->clear();
  // The fourth key is dropped by the length limit, not by the digit filter.
  Type(main_->Edit4, QStringLiteral("1234"));
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("123"));
  // A value from the settings file arrives whole, so its correction sees it.
  main_->Edit4->setText(QStringLiteral("1200"));
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("1200"));
  // Edit4Exit lowers 1200 to the upper bound 600, which it can see only because setText went past
  // the three-character limit.
  main_->Edit4Exit();
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("600"));
  // A longer text from the file takes no typed digit more; a digit that
  // replaces a selection, or one after a Backspace, is still typed.
  for (QLineEdit* edit : {main_->Edit1, main_->Edit4}) {
    // "1500" is already longer than the limit, so a digit typed at its end is refused.
    edit->setText(QStringLiteral("1500"));
    edit->end(false);
    Type(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("1500"));
    PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    // After two Backspaces "15" has room for one more character, so "7" makes "157" and the "9" is
    // refused.
    Type(edit, QStringLiteral("79"));
    EXPECT_EQ(edit->text(), QStringLiteral("157"));
    // With all the text selected, the typed digit replaces the selection instead of being counted
    // on top of it.
    edit->selectAll();
    Type(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
  }
}

// Each case sets the text and then calls the field's exit handler. Edit1 is held to 0..100 and an
// empty Edit1 becomes 100; Edit4 is held to 1..600 and an empty Edit4 becomes 2. An in-range text
// such as "075" is left exactly as typed.
TEST_F(FieldsTest, LeavingTheQualityAndIntervalFieldsCorrectsThem) {
  struct Case {
    // These member pointers let one table name both a field and its exit handler, which the loop
    // applies to main_.
    QLineEdit* TFMain::*edit;
    void (TFMain::*exit)();
    const char* typed;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {&TFMain::Edit1, &TFMain::Edit1Exit, "", "100"},
      {&TFMain::Edit1, &TFMain::Edit1Exit, "250", "100"},
      {&TFMain::Edit1, &TFMain::Edit1Exit, "101", "100"},
      {&TFMain::Edit1, &TFMain::Edit1Exit, "100", "100"},
      {&TFMain::Edit1, &TFMain::Edit1Exit, "0", "0"},
      {&TFMain::Edit1, &TFMain::Edit1Exit, "075", "075"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "", "2"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "0", "1"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "000", "1"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "999", "600"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "601", "600"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "600", "600"},
      {&TFMain::Edit4, &TFMain::Edit4Exit, "15", "15"},
  };
  for (const Case& c : cases) {
    // `.*` takes the field and the handler named by the case from the current window.
    QLineEdit* edit = (*main_).*(c.edit);
    edit->setText(QString::fromUtf8(c.typed));
    ((*main_).*(c.exit))();
    EXPECT_EQ(edit->text().toStdString(), c.expected) << "typed '" << c.typed << "'";
  }
  // A pasted text that is no number is a conversion error.
  main_->Edit1->setText(QStringLiteral("1x"));
  EXPECT_THROW(main_->Edit1Exit(), EConvertError);
  {
    const QSignalBlocker quiet(main_->Edit4);  // Edit4Change would throw first
    main_->Edit4->setText(QStringLiteral(" "));
  }
  // A lone space is no number either, so whitespace is not treated as an empty field.
  EXPECT_THROW(main_->Edit4Exit(), EConvertError);
}

// The correction must also run on a real focus change, not only on a direct Edit1Exit call. Focus
// needs a shown, active window, so the test waits for activation first.
TEST_F(FieldsTest, LeavingAFieldForAnotherControlRunsItsCorrection) {
  main_->show();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  // Edit1 is hidden while JPEG is not chosen, and a hidden widget cannot take focus.
  main_->Edit1->show();
  main_->Edit1->setFocus(Qt::TabFocusReason);
  main_->Edit1->setText(QStringLiteral("250"));
  // Moving focus to ComboBox1 makes Edit1 lose focus, and that must clamp 250 to 100.
  main_->ComboBox1->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(main_->Edit1->text(), QStringLiteral("100"));
}

// The timer follows every change of Edit4's text, taking the seconds times 1000, without waiting
// for the field to be left.
TEST_F(FieldsTest, IntervalTextSetsTheTimerAtOnce) {
  main_->Edit4->clear();
  Type(main_->Edit4, QStringLiteral("15"));
  EXPECT_EQ(main_->Resident->Timer->interval(), 15000);
  main_->Edit4->clear();  // an empty field keeps the last interval
  EXPECT_EQ(main_->Resident->Timer->interval(), 15000);
  main_->Edit4->setText(QStringLiteral("600"));
  EXPECT_EQ(main_->Resident->Timer->interval(), 600000);
  // Zero, negative seconds, and seconds whose milliseconds pass 32 bits
  // never reach the timer as less than one second.
  main_->Edit4->setText(QStringLiteral("0"));
  // Zero seconds is raised to the floor of 1000 ms.
  EXPECT_EQ(main_->Resident->Timer->interval(), 1000);
  main_->Edit4->setText(QStringLiteral("-420906795"));  // * 1000 wraps to 8 ms in 32 bits
  // Even a wrapped product of 8 ms ends at 1000, so the floor holds after the multiplication.
  EXPECT_EQ(main_->Resident->Timer->interval(), 1000);
  main_->Edit4->setText(QStringLiteral("4294968"));  // * 1000 wraps to 704 ms in 32 bits
  // A positive value whose milliseconds overflow is capped at the largest 32-bit value, not taken
  // as its wrapped 704 ms.
  EXPECT_EQ(main_->Resident->Timer->interval(), std::numeric_limits<std::int32_t>::max());
  // Here the change handler itself throws, since its signal is not blocked.
  EXPECT_THROW(main_->Edit4->setText(QStringLiteral("2s")), EConvertError);
}

// UpDown2 steps Edit4 by 10 and stops at 600. Starting at 2, the clicks give 12, 22, …, 592, then
// 600 on the last partial step.
TEST_F(FieldsTest, UpDownArrowsStepByTenWithinTheRange) {
  UpDown* arrows = main_->UpDown2;
  main_->Edit4->setText(QStringLiteral("2"));
  std::vector<int> seen;
  // 61 clicks: 59 full steps take 2 to 592, one more stops at 600, and the 61st shows the value
  // stays there.
  for (int i = 0; i < 61; ++i) {
    arrows->UpButton()->click();
    seen.push_back(main_->Edit4->text().toInt());
  }
  EXPECT_EQ(seen.front(), 12);
  EXPECT_EQ(seen[1], 22);
  EXPECT_EQ(seen[58], 592);
  EXPECT_EQ(seen[59], 600);
  EXPECT_EQ(seen[60], 600);                               // no wrap-around
  EXPECT_EQ(main_->Resident->Timer->interval(), 600000);  // the arrows' text runs Edit4Change

  main_->Edit4->setText(QStringLiteral("5"));
  // From 5 a full step down would reach -5, so the value stops at the lower bound 1.
  arrows->DownButton()->click();
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("1"));
  // The Up and Down keys in the field step exactly like the arrow buttons.
  PressKey(main_->Edit4, Qt::Key_Down);
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("1"));
  PressKey(main_->Edit4, Qt::Key_Up);
  EXPECT_EQ(main_->Edit4->text(), QStringLiteral("11"));
  EXPECT_EQ(main_->Resident->Timer->interval(), 11000);

  // UpDown1 uses the quality range 0..100 with the same step: 95 up gives 100, and 7 down gives 0.
  main_->Edit1->setText(QStringLiteral("95"));
  main_->UpDown1->UpButton()->click();
  EXPECT_EQ(main_->Edit1->text(), QStringLiteral("100"));
  main_->Edit1->setText(QStringLiteral("7"));
  PressKey(main_->Edit1, Qt::Key_Down);
  EXPECT_EQ(main_->Edit1->text(), QStringLiteral("0"));
}

// Label2, Edit1, UpDown1 and Label3 are shown only after ComboBox1 is activated at index 1, and
// index 2 hides them again.
TEST_F(FieldsTest, QualityControlsShowOnlyForJpeg) {
  // Each lambda checks all four widgets, so a mixed state fails both shown and hidden.
  const auto shown = [&] {
    return !main_->Label2->isHidden() && !main_->Edit1->isHidden() && !main_->UpDown1->isHidden() &&
           !main_->Label3->isHidden();
  };
  const auto hidden = [&] {
    return main_->Label2->isHidden() && main_->Edit1->isHidden() && main_->UpDown1->isHidden() &&
           main_->Label3->isHidden();
  };
  EXPECT_TRUE(hidden());
  // An index set from code runs no handler.
  main_->ComboBox1->setCurrentIndex(1);
  EXPECT_TRUE(hidden());
  // Emitting activated imitates a user's choice and runs the handler that setCurrentIndex alone
  // leaves alone.
  emit main_->ComboBox1->activated(1);
  EXPECT_TRUE(shown());
  main_->ComboBox1->setCurrentIndex(2);
  emit main_->ComboBox1->activated(2);
  EXPECT_TRUE(hidden());
}

// Edit3 and Label6 hide only for mode 0. The order 0, 2, 0, 1 checks hiding and showing again in
// both directions.
TEST_F(FieldsTest, NameFieldShowsForTheModesThatUseIt) {
  EXPECT_FALSE(main_->Edit3->isHidden());
  for (int mode : {0, 2, 0, 1}) {
    main_->ComboBox2->setCurrentIndex(mode);
    emit main_->ComboBox2->activated(mode);
    EXPECT_EQ(main_->Edit3->isHidden(), mode == 0);
    EXPECT_EQ(main_->Label6->isHidden(), mode == 0);
  }
}

// One CheckBox3 change must show or hide the five interval widgets, check or uncheck N6, and start
// or stop the timer together.
TEST_F(FieldsTest, TimerCheckBoxShowsTheIntervalControlsAndRunsTheTimer) {
  const std::vector<QWidget*> interval = {main_->Label7, main_->Edit4, main_->UpDown2,
                                          main_->Label8, main_->CheckBox4};
  // Unlike the combo boxes, setChecked from code is enough to run this box's reaction.
  for (bool on : {true, false}) {
    main_->CheckBox3->setChecked(on);
    for (QWidget* widget : interval) {
      EXPECT_EQ(widget->isHidden(), !on) << widget->metaObject()->className();
    }
    EXPECT_EQ(main_->Resident->N6->isChecked(), on);
    EXPECT_EQ(main_->Resident->Timer->isActive(), on);
  }
}

// The link goes both ways: CheckBox1 drives N5, and triggering N5 or N6 flips its box. Through
// CheckBox3, N6 also starts and stops the timer.
TEST_F(FieldsTest, TrayMenuItemsMirrorTheirCheckBoxes) {
  main_->CheckBox1->setChecked(true);
  EXPECT_TRUE(main_->Resident->N5->isChecked());
  main_->CheckBox1->setChecked(false);
  EXPECT_FALSE(main_->Resident->N5->isChecked());

  // trigger flips the checkable action, and its check box follows it.
  main_->Resident->N5->trigger();
  EXPECT_TRUE(main_->CheckBox1->isChecked());
  EXPECT_TRUE(main_->Resident->N5->isChecked());
  main_->Resident->N6->trigger();
  EXPECT_TRUE(main_->CheckBox3->isChecked());
  EXPECT_TRUE(main_->Resident->N6->isChecked());
  EXPECT_TRUE(main_->Resident->Timer->isActive());
  // A second trigger on N6 turns the box, the item and the timer off again.
  main_->Resident->N6->trigger();
  EXPECT_FALSE(main_->CheckBox3->isChecked());
  EXPECT_FALSE(main_->Resident->N6->isChecked());
  EXPECT_FALSE(main_->Resident->Timer->isActive());
}

// Enter and Leave events are sent directly, so no real mouse is needed. The text goes red and
// underlined on entry and back to blue without underline on leaving, bold in both states.
TEST_F(FieldsTest, LinkLabelsTurnRedAndUnderlinedUnderTheMouse) {
  for (QLabel* link : {main_->Label15, main_->Label17}) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(link->font().underline());
    EXPECT_TRUE(link->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_FALSE(link->font().underline());
    EXPECT_TRUE(link->font().bold());
  }
}

// UrlCatcher records each address that would be opened. A press and release inside a label count
// as its click, and the labels open their own addresses in turn.
TEST_F(FieldsTest, LinkLabelsOpenTheirAddresses) {
  UrlCatcher catcher;
  for (QLabel* link : {main_->Label15, main_->Label17}) {
    // A point two pixels in from the corner lies inside either label.
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, link->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
  }
  ASSERT_EQ(catcher.opened.size(), 2U);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("mailto:velnortool@example.org")));
  EXPECT_EQ(catcher.opened[1], QUrl(QStringLiteral("https://velnortool.example.org/")));
}

// Where nothing opens an address, a message shows it for copying.
TEST_F(FieldsTest, AnAddressNothingOpensIsShownSelectable) {
  // Every attempt to open an address now fails, which forces the message path.
  main_->OpenUrl = [](const QUrl&) { return false; };
  bool selectable = false;
  // Queued with zero delay, this runs at the first turn of an event loop, which is the message
  // box's own loop while Label15Click shows it.
  QTimer::singleShot(0, [&selectable] {
    // Reads the box before the watcher answers it.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      selectable = box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    }
  });
  // The watcher records each box and closes it with Ok, so both click calls return.
  ModalWatcher watcher;
  main_->Label15Click(main_->Label15);
  main_->Label17Click(main_->Label17);
  ASSERT_EQ(watcher.seen.size(), 2U);
  EXPECT_TRUE(watcher.seen[0].text.contains(QStringLiteral("velnortool@example.org")));
  EXPECT_TRUE(watcher.seen[1].text.contains(QStringLiteral("https://velnortool.example.org/")));
  // The message box belongs to the main window.
  EXPECT_EQ(watcher.seen[0].owner, main_.get());
  EXPECT_TRUE(selectable);
}

// Text committed by an input method arrives without key events, yet Edit3 still removes '/' and
// ':' from it.
TEST_F(FieldsTest, ComposedTextLosesRefusedCharactersToo) {
  main_->Edit3->clear();
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("画面/01:"));
  QApplication::sendEvent(main_->Edit3, &composed);
  EXPECT_EQ(main_->Edit3->text(), QStringLiteral("画面01"));
}

// The walk follows nextInFocusChain from Page and keeps only the listed widgets. That checks the
// fields' order while ignoring labels and other widgets in between.
TEST_F(FieldsTest, TabKeyWalksTheFieldsInTheirOrder) {
  // Every field made visible, so the walk meets all of them.
  main_->ComboBox1->setCurrentIndex(1);
  // Calling the handler directly shows the quality controls that setCurrentIndex alone would leave
  // hidden.
  main_->ComboBox1Select();
  main_->CheckBox3->setChecked(true);
  const std::vector<QWidget*> expected = {
      main_->ComboBox1, main_->Edit1,     main_->CheckBox1, main_->Edit2,      main_->Button1,
      main_->ComboBox2, main_->Edit3,     main_->CheckBox2, main_->CheckBox3,  main_->Edit4,
      main_->CheckBox4, main_->CheckBox5, main_->CheckBox6, main_->StartButton};
  std::vector<QWidget*> walked;
  // The walk ends when the chain returns to Page, and the limit of 200 ends it even if the chain
  // never does.
  for (QWidget* next = main_->Page->nextInFocusChain(); next != main_->Page && walked.size() < 200;
       next = next->nextInFocusChain()) {
    if (std::find(expected.begin(), expected.end(), next) != expected.end()) {
      walked.push_back(next);
    }
  }
  EXPECT_EQ(walked, expected);
}

}  // namespace
}  // namespace velnor::test
