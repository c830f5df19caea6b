#pragma once
// Shows a Surface inside its parent window and forwards the mouse, key and double-click events
// that windows handle on a picture surface.

#include <QWidget>

#include "platform/input_codes.h"
#include "platform/surface.h"

namespace moz {

int ShiftStateOf(Qt::KeyboardModifiers modifiers);
int KeyCodeOf(int qt_key);
int ButtonCodeOf(Qt::MouseButton button);

// The widget takes its place, size and visibility from the surface and repaints when the
// surface's pixels change; the surface must outlive the widget. A negative place scrolls the
// surface under its parent, which clips it. Zoomed, the widget shows each surface pixel as a
// square of screen pixels (nearest neighbour) and is that much larger; the surface's place is
// then in screen pixels and its size in its own pixels.
class SurfaceWidget : public QWidget {
  Q_OBJECT
 public:
  SurfaceWidget(Surface& surface, QWidget* parent);
  ~SurfaceWidget() override;

  Surface& surface() const { return surface_; }

  // One of the zoom factors; 1 at first.
  void SetZoom(int factor);
  int Zoom() const { return zoom_; }
  // The surface pixel shown at `at`, a place in the widget.
  QPoint PicturePointAt(QPointF at) const;

 signals:
  // x, y are in surface pixels. The second press of a double click arrives as DblClick alone.
  void MouseDown(int button, int shift, int x, int y);
  void KeyDown(int key_code, int shift);
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Follow(Surface::Change change);
  void FollowGeometry();

  Surface& surface_;
  int zoom_ = 1;
};

}  // namespace moz
