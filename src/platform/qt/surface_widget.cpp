#include "platform/qt/surface_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/view_zoom.h"

namespace moz {

namespace {

QRgb ToQRgb(Colour c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// The exposed part `part` (in screen pixels) of `image` zoomed by `factor`, nearest neighbour,
// as an opaque Qt image: only what is exposed is scaled and converted, never the whole image.
// Wrapping the pixels as RGBX8888 would avoid the copy at factor 1, but Qt then takes their zero
// top byte for alpha when it paints onto an ARGB device (a grab, a translucent backing store).
QImage ExposedPart(const Image& image, const QRect& part, int factor) {
  QImage out(part.size(), QImage::Format_RGB32);
  const int first = ToPicture(part.left(), factor);
  const int lead = part.left() - ToScreen(first, factor);  // screen pixels of the first column cut off
  int copied_row = -1;
  for (int y = 0; y < part.height(); ++y) {
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    const int row = ToPicture(part.top() + y, factor);
    if (row == copied_row) {
      std::memcpy(dst, out.constScanLine(y - 1), static_cast<size_t>(part.width()) * sizeof(QRgb));
      continue;
    }
    copied_row = row;
    const uint32_t* src = image.Row(row) + first;
    if (factor == kUnzoomed) {
      for (int x = 0; x < part.width(); ++x) dst[x] = ToQRgb(static_cast<Colour>(src[x]));
      continue;
    }
    for (int x = 0, run = factor - lead; x < part.width(); ++src, run = factor) {
      const QRgb c = ToQRgb(static_cast<Colour>(*src));
      for (const int end = std::min(x + run, part.width()); x < end; ++x) dst[x] = c;
    }
  }
  return out;
}

// The parts of `outlines` inside `part` (in screen pixels), drawn onto `out`, which shows `part`
// of the picture zoomed by `factor`: one screen pixel wide on the outermost screen pixels of the
// zoomed rectangle.
void DrawOutlines(QImage& out, const QRect& part, const std::vector<Surface::Outline>& outlines, int factor) {
  const auto put = [&](int x, int y, QRgb c) { reinterpret_cast<QRgb*>(out.scanLine(y - part.top()))[x - part.left()] = c; };
  for (const Surface::Outline& picture : outlines) {
    const Surface::Outline o{ToScreen(picture.x1, factor), ToScreen(picture.y1, factor),
                             ToScreen(picture.x2 + 1, factor) - 1, ToScreen(picture.y2 + 1, factor) - 1, picture.colour};
    const QRgb c = ToQRgb(o.colour);
    const int left = std::max(o.x1, part.left());
    const int right = std::min(o.x2, part.right());
    const int top = std::max(o.y1, part.top());
    const int bottom = std::min(o.y2, part.bottom());
    if (left > right || top > bottom) continue;
    for (const int y : {o.y1, o.y2}) {
      if (y < part.top() || y > part.bottom()) continue;
      for (int x = left; x <= right; ++x) put(x, y, c);
    }
    for (const int x : {o.x1, o.x2}) {
      if (x < part.left() || x > part.right()) continue;
      for (int y = top; y <= bottom; ++y) put(x, y, c);
    }
  }
}

}  // namespace

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= kCtrlMask;
  if (modifiers & Qt::AltModifier) shift |= kAltMask;
  return shift;
}

int KeyCodeOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: break;
  }
  const bool letter = qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z;
  const bool digit = qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9;
  return letter || digit ? qt_key : kKeyOther;
}

int ButtonCodeOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return kLeftButton;
  }
}

SurfaceWidget::SurfaceWidget(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  FollowGeometry();
  setVisible(surface_.Visible());
  surface_.SetListener([this](Surface::Change change) { Follow(change); });
}

SurfaceWidget::~SurfaceWidget() { surface_.SetListener(nullptr); }

void SurfaceWidget::Follow(Surface::Change change) {
  switch (change) {
    case Surface::Change::Pixels: update(); break;
    case Surface::Change::Geometry:
      FollowGeometry();
      update();
      break;
    case Surface::Change::Visibility: setVisible(surface_.Visible()); break;
  }
}

void SurfaceWidget::SetZoom(int factor) {
  if (factor == zoom_ || !IsZoomFactor(factor)) return;
  zoom_ = factor;
  FollowGeometry();
  update();
}

void SurfaceWidget::FollowGeometry() {
  setGeometry(surface_.Left(), surface_.Top(), ToScreen(surface_.Width(), zoom_), ToScreen(surface_.Height(), zoom_));
}

QPoint SurfaceWidget::PicturePointAt(QPointF at) const {
  return {ToPicture(static_cast<int>(std::floor(at.x())), zoom_), ToPicture(static_cast<int>(std::floor(at.y())), zoom_)};
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  const Image& image = surface_.image();
  const QRect part = event->rect() & QRect(0, 0, ToScreen(image.width, zoom_), ToScreen(image.height, zoom_));
  if (part.isEmpty()) return;
  QImage shown = ExposedPart(image, part, zoom_);
  DrawOutlines(shown, part, surface_.Outlines(), zoom_);
  QPainter painter(this);
  // Square pixels also where the device has more pixels than the window's coordinates.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(part.topLeft(), shown);
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = PicturePointAt(event->position());
  emit MouseDown(ButtonCodeOf(event->button()), ShiftStateOf(event->modifiers()), at.x(), at.y());
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(KeyCodeOf(event->key()), ShiftStateOf(event->modifiers()));
}

}  // namespace moz
