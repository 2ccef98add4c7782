#include "ui/HotKeySource.h"

namespace velnor {

QString HotKeyName(HotKey key) {
  return key == HotKey::ActiveWindow ? QStringLiteral("Alt+Print") : QStringLiteral("Print");
}

HotKeySource::~HotKeySource() = default;

}  // namespace velnor
