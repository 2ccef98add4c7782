#include "ui/TFDir.h"

#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "program/DialogTexts.h"
#include "settings/ExistingFolder.h"
#include "ui/UiLanguage.h"

namespace velnor {

namespace {

// The picker's words, which the Windows edition's picker shows too.
QString Text(DialogText text) {
  return QString::fromStdString(DialogTextOf(text, InstalledUserLanguage()));
}

}  // namespace

TFDir::TFDir(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(Text(DialogText::FolderPickerTitle));
  setFixedSize(368, 279);
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  setFont(font);

  Label1 = new QLabel(Text(DialogText::FolderPickerPrompt), this);
  Label1->move(12, 12);
  Label1->adjustSize();

  ShellModel = new QFileSystemModel(this);
  ShellModel->setIconProvider(&iconProvider_);
  // The tree is a snapshot: it does not follow later changes on disk.
  ShellModel->setOption(QFileSystemModel::DontWatchForChanges);
  ShellModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  ShellModel->setRootPath(QStringLiteral("/"));

  ShellTreeView = new QTreeView(this);
  ShellTreeView->setGeometry(12, 40, 341, 190);
  ShellTreeView->setModel(ShellModel);
  ShellTreeView->setHeaderHidden(true);
  for (int column = 1; column < ShellModel->columnCount(); ++column) {
    ShellTreeView->hideColumn(column);
  }
  ShellTreeView->setRootIsDecorated(false);
  ShellTreeView->setIndentation(19);
  ShellTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  ShellTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(ShellTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ShellTreeViewChange(); });

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setGeometry(168, 248, 89, 20);
  Button1->setEnabled(false);
  Button2 = new QPushButton(Text(DialogText::FolderPickerCancel), this);
  Button2->setGeometry(264, 248, 89, 20);
  Button2->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  setTabOrder(ShellTreeView, Button1);
  setTabOrder(Button1, Button2);

  // The root folder is the single top node: open one level and select it,
  // which enables OK before the dialog is ever shown.
  const QModelIndex root = ShellModel->index(QStringLiteral("/"));
  ShellTreeView->expand(root);
  ShellTreeView->setCurrentIndex(root);
  ShellTreeView->setFocus();
}

// The model's icon lookups run on its own thread; it goes before the icon
// provider it uses does.
TFDir::~TFDir() {
  delete ShellTreeView;
  delete ShellModel;
}

std::string TFDir::SelectedPath() const {
  const QModelIndexList selected = ShellTreeView->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    return {};
  }
  return ShellModel->filePath(selected.first()).toStdString();
}

void TFDir::FormShow() { ShellTreeView->viewport()->update(); }

void TFDir::ShellTreeViewChange() { Button1->setEnabled(IsExistingFolder(SelectedPath())); }

std::optional<std::string> TFDir::PickFolder() {
  exec();
  return picked_;
}

void TFDir::Button1Click() {
  // Not tested again here: a folder removed since its selection is caught by
  // the start button's folder test.
  picked_ = SelectedPath();
  Button2Click();
}

void TFDir::Button2Click() { done(QDialog::Rejected); }

void TFDir::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  picked_.reset();  // each showing starts without a choice
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  FormShow();
}

void TFDir::keyPressEvent(QKeyEvent* event) {
  // No button answers Escape: only OK, キャンセル and the close box end the dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace velnor
