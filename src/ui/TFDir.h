#pragma once
// The folder picker: a tree of the file system's folders from which the user
// chooses the output folder. One object lives for the whole run, so the tree
// keeps its expanded folders and its selection from one showing to the next.

#include <QDialog>

#include <optional>
#include <string>

#include "ui/FolderIconProvider.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace velnor {

class TFDir : public QDialog {
  Q_OBJECT

 public:
  explicit TFDir(QWidget* parent = nullptr);
  ~TFDir() override;

  QLabel* Label1 = nullptr;
  QTreeView* ShellTreeView = nullptr;
  QFileSystemModel* ShellModel = nullptr;
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // キャンセル, the default button

  // Shows the picker modally; the folder chosen with OK, or nullopt when
  // the user cancelled or closed it.
  std::optional<std::string> PickFolder();
  // What OK chose in the current or last showing (nullopt: none).
  const std::optional<std::string>& Picked() const { return picked_; }

  void FormShow();
  void ShellTreeViewChange();
  void Button1Click();
  void Button2Click();

  // The selected folder's absolute path ("/" for the root, no final "/"
  // otherwise); empty when nothing is selected.
  std::string SelectedPath() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FolderIconProvider iconProvider_;
  std::optional<std::string> picked_;
};

}  // namespace velnor
