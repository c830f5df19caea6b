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
#include <QSize>
#include <Qt>
#include <functional>

#include "platform/services.h"

class QWidget;

namespace moz {

// Where the frame's top-left corner goes, in pixels, for a window `outer` pixels large (frame
// included) centred on `screen`: (screen - window) / 2 in twips. A window larger than the screen
// keeps its top-left corner, and with it the title bar, on the screen.
QPoint CentredTopLeft(const ScreenMetrics& screen, QSize outer);

void CentreOnScreen(QWidget& window, const ScreenMetrics& screen);

// A title bar with the window menu and the close box, and no minimise or maximise box: the
// frame of the main window (`type` Qt::Window) and of the dialogs.
void UseFrameWithoutMinMaxBoxes(QWidget& window, Qt::WindowType type = Qt::Dialog);

// The frame about a top-level window as the window system reports it; none until it is known.
QMargins FrameMargins(const QWidget& window);

// Runs `act` each time the window system reports a new frame for `window`, until it reports one.
// An X11 window manager gives the frame after the window is shown, and Qt may learn it only when
// the window is first activated or painted, without any move or resize of the window.
void WhenFramed(QWidget& window, std::function<void()> act);

}  // namespace moz
