#include "platform/qt/window_place.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <algorithm>

#include "platform/twips.h"

namespace moz {

namespace {

int CentredPixels(int32_t screen_twips, int outer_pixels, int32_t twips_per_pixel) {
  const double twips = (screen_twips - static_cast<double>(outer_pixels) * twips_per_pixel) / 2;
  return std::max(0, PixelsOfTwips(twips, twips_per_pixel));
}

class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget& window, std::function<void()> act)
      : QObject(&window), window_(window), act_(std::move(act)), frame_(FrameMargins(window)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::WindowActivate:
      case QEvent::Paint: break;
      default: return false;
    }
    const QMargins frame = FrameMargins(window_);
    if (frame == frame_) return false;
    frame_ = frame;
    act_();
    if (!frame.isNull()) deleteLater();
    return false;
  }

 private:
  QWidget& window_;
  std::function<void()> act_;
  QMargins frame_;
};

}  // namespace

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

void WhenFramed(QWidget& window, std::function<void()> act) {
  if (!FrameMargins(window).isNull()) return;
  new FrameWatch(window, std::move(act));
}

QPoint CentredTopLeft(const ScreenMetrics& screen, QSize outer) {
  return QPoint(CentredPixels(screen.width_twips, outer.width(), screen.twips_per_pixel_x),
                CentredPixels(screen.height_twips, outer.height(), screen.twips_per_pixel_y));
}

void CentreOnScreen(QWidget& window, const ScreenMetrics& screen) {
  // A top-level window's position is that of its frame.
  const auto centre = [&window, screen] { window.move(CentredTopLeft(screen, window.frameGeometry().size())); };
  centre();
  WhenFramed(window, centre);
}

void UseFrameWithoutMinMaxBoxes(QWidget& window, Qt::WindowType type) {
  window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
}

}  // namespace moz
