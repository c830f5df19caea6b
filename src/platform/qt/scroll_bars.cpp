/*
 * Makes, lays out and sizes a window's two scroll bars, and turns mouse-wheel events on chosen
 * widgets into bar moves or zoom requests. WheelScroll filters wheel events on the widgets it was
 * given and sends each to ZoomAt, when Ctrl is held and a zoom callback is set, or else to Scroll.
 * Both count the wheel angle in WheelNotches, so turns of less than a notch carry over to later
 * events.
 */
#include "platform/qt/scroll_bars.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "platform/view_zoom.h"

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
  // When the client is shorter than a bar, as at height 10 where bottom is -7, the vertical bar
  // keeps its old height rather than a negative one.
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
  // A 250-pixel view gives a step of 25; 245 gives 24.5, which rounds to 24.
  bar.setSingleStep(static_cast<int>(std::nearbyint(view / 10.0)));
  bar.setPageStep(view);
  bar.setMaximum(maximum);
  bar.setEnabled(true);
}

void ZoomKeepingPoint(QScrollBar& horizontal, QScrollBar& vertical, int from, int to, QPoint at,
                      const std::function<void()>& rezoom) {
  // Read before rezoom, which resets the ranges and may move the values.
  const int x = horizontal.value();
  const int y = vertical.value();
  rezoom();
  horizontal.setValue(ScrollKeeping(at.x(), x, from, to, horizontal.maximum()));
  vertical.setValue(ScrollKeeping(at.y(), y, from, to, vertical.maximum()));
}

WheelScroll::WheelScroll(QScrollBar& horizontal, QScrollBar& vertical, std::initializer_list<QWidget*> over)
    : QObject(&vertical), horizontal_(horizontal), vertical_(vertical) {
  for (QWidget* widget : over) widget->installEventFilter(this);
}

bool WheelScroll::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  const auto& wheel = *static_cast<QWheelEvent*>(event);
  if (zoom_ && (wheel.modifiers() & Qt::ControlModifier)) {
    ZoomAt(*static_cast<QWidget*>(watched), wheel);
  } else {
    Scroll(wheel);
  }
  // The event is consumed so the widget under the pointer does not handle the wheel too.
  return true;
}

void WheelScroll::ZoomAt(const QWidget& over, const QWheelEvent& event) {
  const int notches = zoom_notches_.Add(event.angleDelta().y());
  if (notches == 0) return;
  const QPoint at(static_cast<int>(std::floor(event.position().x())), static_cast<int>(std::floor(event.position().y())));
  // The position is in `over`'s coordinates, so it is mapped into the bars' parent unless `over`
  // is that parent.
  zoom_(notches, &over == vertical_.parentWidget() ? at : over.mapTo(vertical_.parentWidget(), at));
}

void WheelScroll::Scroll(const QWheelEvent& event) {
  const QPoint angle = event.angleDelta();
  // Shift turns the wheel sideways, as a tilting wheel or a touchpad gives it.
  const bool across = angle.y() == 0 || (event.modifiers() & Qt::ShiftModifier);
  const int notches = (across ? across_ : down_).Add(angle.y() != 0 ? angle.y() : angle.x());
  if (notches == 0) return;
  QScrollBar& bar = across ? horizontal_ : vertical_;
  if (!bar.isEnabled()) return;
  // A positive angle, away from the user, scrolls up: one notch with 3 lines and a step of 25
  // moves the value back by 75.
  bar.setValue(bar.value() - notches * QApplication::wheelScrollLines() * bar.singleStep());
}

int WheelNotches::Add(int angle) {
  pending_ += angle;
  // Division truncates toward zero, so -200 gives -1 notch and leaves -80 pending.
  const int notches = pending_ / QWheelEvent::DefaultDeltasPerStep;
  pending_ -= notches * QWheelEvent::DefaultDeltasPerStep;
  return notches;
}

}  // namespace moz
