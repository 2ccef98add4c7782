// The folder picker: OK follows the selection and hands its folder to the
// main window's output folder field, and
// Escape and Enter in the tree never accept.

#include <QApplication>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <filesystem>

#include "UiTestSupport.h"
#include "support/ImageOracle.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"

namespace velnor::test {
namespace {

// Each test gets a fresh temporary folder, holding real directories that the picker's file-system
// model can list.
class PickerTest : public MainWindowTest {
 protected:
  // Moves the tree's current index to the model's entry for the path, after which SelectedPath
  // reports that folder.
  void Select(const std::filesystem::path& path) {
    dir_->ShellTreeView->setCurrentIndex(
        dir_->ShellModel->index(QString::fromStdString(path.string())));
  }

  TempDir folder_;
};

TEST_F(PickerTest, StartsOnTheRootWithOkEnabled) {
  EXPECT_EQ(dir_->SelectedPath(), "/");
  EXPECT_TRUE(dir_->Button1->isEnabled());
  EXPECT_TRUE(dir_->ShellTreeView->isExpanded(dir_->ShellModel->index(QStringLiteral("/"))));
  EXPECT_TRUE(dir_->Button2->isDefault());
  EXPECT_EQ(dir_->windowTitle(), QStringLiteral("フォルダの参照"));
  dir_->Button1Click();
  EXPECT_EQ(dir_->Picked(), "/");
}

TEST_F(PickerTest, OkFollowsTheSelectionAndWritesItsPath) {
  const std::filesystem::path shots = folder_.Path() / "shots";
  std::filesystem::create_directory(shots);
  Select(shots);
  EXPECT_EQ(dir_->SelectedPath(), shots.string());
  EXPECT_TRUE(dir_->Button1->isEnabled());

  // With no selection there is no folder to hand over, so SelectedPath is empty and OK is
  // disabled.
  dir_->ShellTreeView->selectionModel()->clearSelection();
  EXPECT_EQ(dir_->SelectedPath(), "");
  EXPECT_FALSE(dir_->Button1->isEnabled());

  // A folder that vanished after the tree listed it cannot be chosen.
  const std::filesystem::path gone = folder_.Path() / "gone";
  std::filesystem::create_directory(gone);
  Select(gone);
  EXPECT_TRUE(dir_->Button1->isEnabled());
  std::filesystem::remove(gone);
  // The change handler is called directly after the removal, so the picker rechecks the selected
  // folder, which no longer exists.
  dir_->ShellTreeViewChange();
  EXPECT_FALSE(dir_->Button1->isEnabled());

  // The main window takes the folder OK chose into its field.
  Select(shots);
  main_->Edit2->setText(QStringLiteral("before"));
  // Button1 opens the picker modally and blocks until it closes. The zero-delay timer therefore
  // clicks OK from inside that modal loop, and the checks below run only after the picker has
  // closed.
  QTimer::singleShot(0, dir_.get(), [this] { dir_->Button1->click(); });
  main_->Button1->click();
  EXPECT_EQ(dir_->Picked(), shots.string());
  EXPECT_EQ(main_->Edit2->text().toStdString(), shots.string());
  EXPECT_FALSE(dir_->isVisible());
}

TEST_F(PickerTest, CancelKeepsTheFieldAndTheSelectionForNextTime) {
  const std::filesystem::path shots = folder_.Path() / "shots";
  std::filesystem::create_directory(shots);
  main_->Edit2->setText(QStringLiteral("before"));
  dir_->show();
  Select(shots);
  dir_->Button2->click();
  EXPECT_FALSE(dir_->isVisible());
  EXPECT_EQ(dir_->Picked(), std::nullopt);
  // Cancel hides the picker without resetting its tree, so reopening it shows the same folder with
  // OK still enabled.
  dir_->show();
  EXPECT_EQ(dir_->SelectedPath(), shots.string());
  EXPECT_TRUE(dir_->Button1->isEnabled());
}

TEST_F(PickerTest, EscapeDoesNothingAndEnterInTheTreeCancels) {
  main_->Edit2->setText(QStringLiteral("before"));
  dir_->show();
  // Escape is pressed both on the dialog and on its tree, and neither closes it. Return in the
  // tree then closes it with no folder picked.
  PressKey(dir_.get(), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(dir_->isVisible());
  PressKey(dir_->ShellTreeView, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(dir_->isVisible());

  PressKey(dir_->ShellTreeView, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(dir_->isVisible());
  EXPECT_EQ(dir_->Picked(), std::nullopt);
}

TEST_F(PickerTest, FolderButtonOpensThePickerModally) {
  ModalWatcher watcher;
  main_->Button1->click();
  // The watcher records each modal window shown while it exists. Exactly one must appear, and it
  // must be the picker.
  ASSERT_EQ(watcher.seen.size(), 1U);
  EXPECT_EQ(watcher.seen[0].kind, QStringLiteral("picker"));
}

}  // namespace
}  // namespace velnor::test
