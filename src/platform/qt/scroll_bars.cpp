#include "platform/qt/scroll_bars.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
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

WheelScroll::WheelScroll(QScrollBar& horizontal, QScrollBar& vertical, std::initializer_list<QWidget*> over)
    : QObject(&vertical), horizontal_(horizontal), vertical_(vertical) {
  for (QWidget* widget : over) widget->installEventFilter(this);
}

bool WheelScroll::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  Scroll(*static_cast<QWheelEvent*>(event));
  return true;
}

void WheelScroll::Scroll(const QWheelEvent& event) {
  const QPoint angle = event.angleDelta();
  // Shift turns the wheel sideways, as a tilting wheel or a touchpad gives it.
  const bool across = angle.y() == 0 || (event.modifiers() & Qt::ShiftModifier);
  int& pending = across ? pending_.rx() : pending_.ry();
  pending += angle.y() != 0 ? angle.y() : angle.x();
  const int notches = pending / QWheelEvent::DefaultDeltasPerStep;
  if (notches == 0) return;
  pending -= notches * QWheelEvent::DefaultDeltasPerStep;
  QScrollBar& bar = across ? horizontal_ : vertical_;
  if (!bar.isEnabled()) return;
  bar.setValue(bar.value() - notches * QApplication::wheelScrollLines() * bar.singleStep());
}

}  // namespace moz
