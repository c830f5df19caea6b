#include "platform/qt/surface_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace moz {

namespace {

// The exposed part of `image` as an opaque Qt image. Wrapping the pixels as RGBX8888 would
// avoid the copy, but Qt then takes their zero top byte for alpha when it paints onto an ARGB
// device (a grab, a translucent backing store), so only what is exposed is converted instead.
QImage ExposedPart(const Image& image, const QRect& part) {
  QImage out(part.size(), QImage::Format_RGB32);
  for (int y = 0; y < part.height(); ++y) {
    const uint32_t* src = image.Row(part.top() + y) + part.left();
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < part.width(); ++x) {
      const Colour c = static_cast<Colour>(src[x]);
      dst[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return out;
}

// The parts of `outlines` inside `part`, drawn onto `out`, which shows `part`.
void DrawOutlines(QImage& out, const QRect& part, const std::vector<Surface::Outline>& outlines) {
  const auto put = [&](int x, int y, QRgb c) { reinterpret_cast<QRgb*>(out.scanLine(y - part.top()))[x - part.left()] = c; };
  for (const Surface::Outline& o : outlines) {
    const QRgb c = qRgb(RedOf(o.colour), GreenOf(o.colour), BlueOf(o.colour));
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

SurfaceWidget::SurfaceWidget(QWidget* parent)
    : QWidget(parent), owned_(std::make_unique<Surface>()), surface_(*owned_) {
  Attach();
}

SurfaceWidget::SurfaceWidget(Surface& shown, QWidget* parent) : QWidget(parent), surface_(shown) { Attach(); }

void SurfaceWidget::Attach() {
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

void SurfaceWidget::FollowGeometry() {
  setGeometry(surface_.Left(), surface_.Top(), surface_.Width(), surface_.Height());
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  const Image& image = surface_.image();
  const QRect part = event->rect() & QRect(0, 0, image.width, image.height);
  if (part.isEmpty()) return;
  QImage shown = ExposedPart(image, part);
  DrawOutlines(shown, part, surface_.Outlines());
  QPainter painter(this);
  painter.drawImage(part.topLeft(), shown);
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  emit MouseDown(ButtonCodeOf(event->button()), ShiftStateOf(event->modifiers()),
                 static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(KeyCodeOf(event->key()), ShiftStateOf(event->modifiers()));
}

}  // namespace moz
