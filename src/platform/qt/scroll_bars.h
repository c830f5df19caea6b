#pragma once
// The scroll bars of a window that shows a picture larger than itself: one along the right
// edge and one along the bottom, 17 pixels thick, the square in the corner left uncovered.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <Qt>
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

// The mouse wheel over the widgets given moves the picture through its two bars, as a click on
// their arrows would: down and up, across with Shift or a sideways wheel, the system's number of
// small steps a notch; turns of less than a notch add up. Lives as long as the vertical bar.
class WheelScroll : public QObject {
 public:
  WheelScroll(QScrollBar& horizontal, QScrollBar& vertical, std::initializer_list<QWidget*> over);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Scroll(const QWheelEvent& event);

  QScrollBar& horizontal_;
  QScrollBar& vertical_;
  QPoint pending_;  // turns across and down that have not made a whole notch yet
};

}  // namespace moz
