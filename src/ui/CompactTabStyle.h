#pragma once
// The tab bar's style with less room around each caption, so that the four
// tabs of the settings window fit side by side without scroll arrows.

#include <QProxyStyle>

namespace velnor {

class CompactTabStyle : public QProxyStyle {
  Q_OBJECT

 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};

}  // namespace velnor
