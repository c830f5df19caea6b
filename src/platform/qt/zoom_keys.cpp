/*
 * Turns Ctrl key presses on a widget into zoom commands through an event filter, and formats the
 * zoom factor for a caption. ZoomKeyOf alone decides which presses count, and ZoomKeys runs the
 * matching command.
 */
#include "platform/qt/zoom_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/view_zoom.h"

namespace moz {

ZoomKey ZoomKeyOf(int qt_key, Qt::KeyboardModifiers modifiers) {
  // Shift and keypad are masked off, so Ctrl+Shift+= still zooms in, while Ctrl+Alt+= or a bare +
  // does nothing.
  const Qt::KeyboardModifiers others = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (others != Qt::ControlModifier) return ZoomKey::kNone;
  switch (qt_key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ZoomKey::kIn;
    case Qt::Key_Minus: return ZoomKey::kOut;
    case Qt::Key_0: return ZoomKey::kActualSize;
    default: return ZoomKey::kNone;
  }
}

ZoomKeys::ZoomKeys(QWidget& over, ZoomCommands commands) : QObject(&over), commands_(std::move(commands)) {
  over.installEventFilter(this);
}

bool ZoomKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  switch (ZoomKeyOf(key.key(), key.modifiers())) {
    // Returning true consumes the press, so the watched widget never receives a key that zoomed.
    case ZoomKey::kIn: commands_.in(); return true;
    case ZoomKey::kOut: commands_.out(); return true;
    case ZoomKey::kActualSize: commands_.actual_size(); return true;
    case ZoomKey::kNone: return QObject::eventFilter(watched, event);
  }
  return false;
}

QString ZoomCaption(int factor) {
  return factor == kUnzoomed ? QString() : QStringLiteral(" [%1%]").arg(factor * 100);
}

}  // namespace moz
