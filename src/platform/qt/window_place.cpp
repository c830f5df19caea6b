#include "platform/qt/window_place.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace moz {

namespace {

QMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

int CentredPixels(int32_t screen_twips, int outer_pixels, int32_t twips_per_pixel) {
  const double twips = (screen_twips - static_cast<double>(outer_pixels) * twips_per_pixel) / 2;
  return std::max(0, static_cast<int>(std::lround(twips / twips_per_pixel)));
}

// Centres its window again each time the window system reports a new frame, until there is one.
class CentreWhenFramed : public QObject {
 public:
  CentreWhenFramed(QWidget& window, const ScreenMetrics& screen)
      : QObject(&window), window_(window), screen_(screen), frame_(FrameOf(window)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show) return false;
    const QMargins frame = FrameOf(window_);
    if (frame == frame_) return false;
    frame_ = frame;
    window_.move(CentredTopLeft(screen_, window_.frameGeometry().size()));
    if (!frame.isNull()) deleteLater();
    return false;
  }

 private:
  QWidget& window_;
  const ScreenMetrics screen_;
  QMargins frame_;
};

}  // namespace

QPoint CentredTopLeft(const ScreenMetrics& screen, QSize outer) {
  return QPoint(CentredPixels(screen.width_twips, outer.width(), screen.twips_per_pixel_x),
                CentredPixels(screen.height_twips, outer.height(), screen.twips_per_pixel_y));
}

void CentreOnScreen(QWidget& window, const ScreenMetrics& screen) {
  // A top-level window's position is that of its frame.
  window.move(CentredTopLeft(screen, window.frameGeometry().size()));
  if (FrameOf(window).isNull()) new CentreWhenFramed(window, screen);
}

}  // namespace moz
