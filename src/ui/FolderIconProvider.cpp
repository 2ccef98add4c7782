#include "ui/FolderIconProvider.h"

#include <QApplication>
#include <QStyle>

namespace velnor {

QIcon FolderIconProvider::icon(IconType type) const {
  QIcon themed = QFileIconProvider::icon(type);
  return themed.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DirIcon) : themed;
}

QIcon FolderIconProvider::icon(const QFileInfo& info) const {
  QIcon themed = QFileIconProvider::icon(info);
  if (!themed.isNull()) {
    return themed;
  }
  return QApplication::style()->standardIcon(info.isRoot() ? QStyle::SP_DriveHDIcon
                                                           : QStyle::SP_DirIcon);
}

}  // namespace velnor
