#include "platform/qt/scroll_bars.h"

#include <QScrollBar>
#include <cmath>

namespace moz {

namespace {

constexpr int kScrollBarLargeChange = 100;

}  // namespace

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const char* name, QWidget* parent) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setObjectName(name);
  bar->setEnabled(false);
  bar->setRange(0, 0);
  bar->setPageStep(kScrollBarLargeChange);
  bar->setTracking(false);
  return bar;
}

void PlaceScrollBars(QScrollBar& horizontal, QScrollBar& vertical, QSize client) {
  const int right = client.width() - kScrollBarThickness;
  const int bottom = client.height() - kScrollBarThickness;
  vertical.setGeometry(right, 0, kScrollBarThickness, bottom > 0 ? bottom : vertical.height());
  horizontal.setGeometry(0, bottom, right, kScrollBarThickness);
}

void DisableScrollBars(QScrollBar& horizontal, QScrollBar& vertical) {
  for (QScrollBar* bar : {&horizontal, &vertical}) {
    bar->setRange(0, 0);
    bar->setEnabled(false);
  }
}

void EnableScrollBar(QScrollBar& bar, int view, int maximum) {
  bar.setSingleStep(static_cast<int>(std::nearbyint(view / 10.0)));
  bar.setPageStep(view);
  bar.setMaximum(maximum);
  bar.setEnabled(true);
}

}  // namespace moz
