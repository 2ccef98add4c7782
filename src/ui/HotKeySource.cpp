#include "ui/HotKeySource.h"

namespace velnor {

QString HotKeyName(HotKey key) { return QString::fromLatin1(HotKeyText(key)); }

HotKeySource::~HotKeySource() = default;

}  // namespace velnor
