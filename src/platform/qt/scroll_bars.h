#pragma once
// The scroll bars of a window that shows a picture larger than itself: one along the right
// edge and one along the bottom, 17 pixels thick, the square in the corner left uncovered.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <Qt>
#include <functional>
#include <initializer_list>

class QScrollBar;
class QWheelEvent;
class QWidget;

namespace moz {

constexpr int kScrollBarThickness = 17;

// Disabled, at 0, with a large step of 100. The picture follows the bar once its box is
// released, not during the drag.
QScrollBar* MakeScrollBar(Qt::Orientation orientation, const char* name, QWidget* parent);

// The vertical bar along the right edge of a `client` area (its height only set when there is
// room for one), the horizontal bar along the bottom.
void PlaceScrollBars(QScrollBar& horizontal, QScrollBar& vertical, QSize client);

// Both bars back at 0 and disabled; without a range a disabled bar shows no box.
void DisableScrollBars(QScrollBar& horizontal, QScrollBar& vertical);

// Enables `bar` from 0 to `maximum` for a view `view` pixels long: a small step of a tenth of
// the view (rounded, halves to even), a large step of the whole view.
void EnableScrollBar(QScrollBar& bar, int view, int maximum);

// Turns of a mouse wheel, counted in whole notches; turns of less than a notch add up.
class WheelNotches {
 public:
  // The whole notches that `angle` (in eighths of a degree) completes.
  int Add(int angle);

 private:
  int pending_ = 0;
};

// Changes a scrolled picture's zoom from factor `from` to `to` through `rezoom`, which also sets
// the bars' ranges for the new factor, then scrolls so that the picture pixel under `at` (a place
// in the bars' parent, whose top left shows the picture's when unscrolled) stays under it, as far
// as the new ranges allow.
void ZoomKeepingPoint(QScrollBar& horizontal, QScrollBar& vertical, int from, int to, QPoint at,
                      const std::function<void()>& rezoom);

// The mouse wheel over the widgets given moves the picture through its two bars, as a click on
// their arrows would: down and up, across with Shift or a sideways wheel, the system's number of
// small steps a notch; turns of less than a notch add up. Lives as long as the vertical bar.
// With Ctrl held, a window that zooms is told the notches (away from the user zooms in) and the
// pointer's place in the bars' parent.
class WheelScroll : public QObject {
 public:
  using Zoom = std::function<void(int notches, QPoint at)>;

  WheelScroll(QScrollBar& horizontal, QScrollBar& vertical, std::initializer_list<QWidget*> over);
  void ZoomWith(Zoom zoom) { zoom_ = std::move(zoom); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Scroll(const QWheelEvent& event);
  void ZoomAt(const QWidget& over, const QWheelEvent& event);

  QScrollBar& horizontal_;
  QScrollBar& vertical_;
  WheelNotches across_;
  WheelNotches down_;
  Zoom zoom_;
  WheelNotches zoom_notches_;
};

}  // namespace moz
