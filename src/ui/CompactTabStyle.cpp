#include "ui/CompactTabStyle.h"

namespace velnor {

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (metric == PM_TabBarTabHSpace) {
    return 12;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace velnor
