#pragma once
// Centring windows on the screen by their outer size, frame included. A secondary window calls
// this once, in its constructor or its Load step, before it is shown:
//
//   CentreOnScreen(*this, services.Screen());
//
// Under an X11 window manager a window gets its frame only once it is shown, and until then its
// outer size is its inner size. So the window is centred now by what is known, and again once the
// window system tells its frame; a move by the user afterwards is left alone.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>
#include <cstdint>
#include <functional>

#include "platform/services.h"

class QWidget;

namespace moz {

// Where the frame's top-left corner goes, in pixels, for a window `outer` pixels large (frame
// included) centred on `screen`: (screen - window) / 2 in twips, moved inside the screen's
// available area where panels would cover it. A window larger than that area keeps its top-left
// corner, and with it the title bar, in it.
QPoint CentredTopLeft(const ScreenMetrics& screen, QSize outer);

// The screen's area windows may cover, in pixels.
QRect AvailableArea(const ScreenMetrics& screen);
// `outer` made no larger than the available area, so that a size stored on a larger screen or
// at another scale factor brings the title bar and the scroll bars on screen.
QSize FittedToScreen(const ScreenMetrics& screen, QSize outer);

// Where the inside of a window goes, in pixels, asked to be `outer` pixels large with the frame
// `frame` about it (none while it is not known): fitted into the screen's available area and
// centred on it, the frame included.
QRect CentredInside(const ScreenMetrics& screen, QSize outer, QMargins frame);

// Moves `window` so that its frame's top-left corner is at `top_left`: once the frame is known by
// placing the inside within it, until then by asking the window system to put the frame there.
void PlaceFrameAt(QWidget& window, QPoint top_left);

void CentreOnScreen(QWidget& window, const ScreenMetrics& screen);

// The least width (inside the frame) at which a window manager's title bar can show the whole
// caption of `window`: its text, with room for the window's icon and the boxes beside it.
int WidthShowingTitle(const QWidget& window);

// A title bar with the window menu and the close box, and no minimise or maximise box: the
// frame of the main window (`type` Qt::Window) and of the dialogs.
void UseFrameWithoutMinMaxBoxes(QWidget& window, Qt::WindowType type = Qt::Dialog);

// The _MOTIF_WM_HINTS property X11 window managers read for the boxes and the handling a frame
// offers: flags, functions, decorations, input mode, status.
struct MotifHints {
  uint32_t flags = 0;
  uint32_t functions = 0;
  uint32_t decorations = 0;
  uint32_t input_mode = 0;
  uint32_t status = 0;
  friend bool operator==(const MotifHints&, const MotifHints&) = default;
};
// The hints for a frame with no minimise or maximise box: a border and a title bar, a window
// menu and closing where `closable`, resizing where `sizable`.
MotifHints HintsWithoutMinMaxBoxes(bool sizable, bool closable);
// Asks an X11 window manager, each time `window` is shown, for a frame without minimise and
// maximise boxes, as its window flags and its fixed size or not say. Qt's own hints always
// allow resizing, which gives a fixed window a maximise box. Elsewhere it does nothing.
void AskForFrameWithoutMinMaxBoxes(QWidget& window);

// The frame about a top-level window as the window system reports it; none until it is known.
// A report that cannot be a frame (a margin below 0, as X11 window managers report while the
// frame is not yet real, or one a quarter of the screen or more) counts as none.
QMargins FrameMargins(const QWidget& window);
// Whether `frame` can be a window's frame on a screen `screen` pixels large.
bool PlausibleFrame(QMargins frame, QSize screen);
// The size of `window` with its frame, as far as the frame is known.
QSize OuterSizeOf(const QWidget& window);

// Where FrameMargins takes its report from: the window system, or a test's script in its place
// (an empty function gives the window system back).
using FrameReport = std::function<QMargins(const QWidget&)>;
void SetFrameReport(FrameReport report);

// Runs `act` each time the window system reports a new frame for `window`, until it reports one.
// An X11 window manager gives the frame after the window is shown, and Qt may learn it only when
// the window is first activated or painted, without any move or resize of the window.
void WhenFramed(QWidget& window, std::function<void()> act);

}  // namespace moz
