#pragma once
// Icons for the folder picker's tree: the desktop theme's icon of each
// folder, and the style's folder icon where no theme gives one (a bare X
// session), so that every node shows one.

#include <QFileIconProvider>

namespace velnor {

class FolderIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
};

}  // namespace velnor
