#pragma once
// The zoom keys of a zoomed view and the zoom as a caption shows it.
//
// Ctrl with + or = zooms in, Ctrl with - zooms out, Ctrl+0 goes back to 1. Shift may be held
// too (keyboards where + is a shifted key), and the keypad's keys count as well.

#include <QObject>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace moz {

enum class ZoomKey { kNone, kIn, kOut, kActualSize };

ZoomKey ZoomKeyOf(int qt_key, Qt::KeyboardModifiers modifiers);

struct ZoomCommands {
  std::function<void()> in;
  std::function<void()> out;
  std::function<void()> actual_size;
};

// Runs the zoom commands for the zoom keys pressed on `over`, which does not see them; lives as
// long as `over`.
class ZoomKeys : public QObject {
 public:
  ZoomKeys(QWidget& over, ZoomCommands commands);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ZoomCommands commands_;
};

// " [200%]" after a caption while the view is zoomed, nothing at factor 1.
QString ZoomCaption(int factor);

}  // namespace moz
