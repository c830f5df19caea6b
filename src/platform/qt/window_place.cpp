/*
 * Places top-level windows by their outer size and asks X11 window managers for frames without
 * minimise and maximise boxes. FrameMargins is the single source of frame sizes: a test's report
 * or the native window's, dropped when implausible. Centring works out a pixel position from the
 * screen's twips, then clamps it into the available area. Because an X11 frame arrives only after
 * showing, CentreOnScreen places the window once by its inner size and leaves a FrameWatch to
 * place it again when a real frame is reported. MotifHintsOnShow rewrites the hints property on
 * each Show.
 */
#include "platform/qt/window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include <xcb/xcb.h>

#include "platform/twips.h"

namespace moz {

namespace {

// Empty until SetFrameReport installs a function, and FrameMargins falls back to the native window
// while it stays empty.
FrameReport frame_report;

// The native window's report: the widget's own frame geometry is a copy of it taken at the last
// move or resize, and a window framed where it was asked to be gets neither.
QMargins WindowSystemFrame(const QWidget& window) {
  const QWindow* native = window.windowHandle();
  return native ? native->frameMargins() : QMargins();
}

// Half of the screen's width or height left over once the window is taken away, in twips, then in
// pixels, never below 0. For example, a 19200-twip screen at 15 twips per pixel with an 800-pixel
// window leaves (19200 - 12000) / 2 = 3600 twips, which is 240 pixels.
int CentredPixels(int32_t screen_twips, int outer_pixels, int32_t twips_per_pixel) {
  const double twips = (screen_twips - static_cast<double>(outer_pixels) * twips_per_pixel) / 2;
  return std::max(0, PixelsOfTwips(twips, twips_per_pixel));
}

// Parented to the window, so it is destroyed with it at the latest. frame_ starts with the frame
// at construction, which is null whenever WhenFramed creates one.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget& window, std::function<void()> act)
      : QObject(&window), window_(window), act_(std::move(act)), frame_(FrameMargins(window)) {
    window.installEventFilter(this);
  }

 protected:
  // Move, resize, show, activation and paint are the moments at which Qt may have learned the
  // frame; every other event passes without a check.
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
    // A null report after a change still runs act but keeps watching; the first real frame ends
    // the watch. The event always goes on to the window.
    if (!frame.isNull()) deleteLater();
    return false;
  }

 private:
  QWidget& window_;
  std::function<void()> act_;
  QMargins frame_;
};

// Sets the window's _MOTIF_WM_HINTS as it is shown: after Qt has set its own, and before the
// window is mapped, when window managers read them.
class MotifHintsOnShow : public QObject {
 public:
  // Parented to the window, so it lives as long as the window and sets the hints on every Show,
  // not just the first.
  explicit MotifHintsOnShow(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) SetOnX11();
    return false;
  }

 private:
  void SetOnX11() {
    // The X11 interface is missing on other platforms, so nothing is set there.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // Length excludes the terminating NUL; only_if_exists 0 creates the atom when the server has
    // none yet.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    // A window whose minimum and maximum sizes are equal counts as fixed and gets neither resize
    // function nor handle.
    const bool sizable = window_.minimumSize() != window_.maximumSize();
    const bool closable = window_.windowFlags().testFlag(Qt::WindowCloseButtonHint);
    const MotifHints hints = HintsWithoutMinMaxBoxes(sizable, closable);
    const uint32_t values[] = {hints.flags, hints.functions, hints.decorations, hints.input_mode, hints.status};
    // The property's type is the atom itself, in 32-bit format, with five values in the MotifHints
    // field order.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window_.winId()), atom->atom,
                        atom->atom, 32, std::size(values), values);
    std::free(atom);
  }

  QWidget& window_;
};

}  // namespace

// No screen, or a margin that PlausibleFrame rejects, yields null margins, which callers read as
// "frame not yet known".
QMargins FrameMargins(const QWidget& window) {
  const QMargins reported = frame_report ? frame_report(window) : WindowSystemFrame(window);
  const QScreen* screen = window.screen();
  if (!screen || !PlausibleFrame(reported, screen->size())) return QMargins();
  return reported;
}

// On a 1920-pixel-wide screen a left margin of 479 fits and 480 does not, since 1920 / 4 = 480.
bool PlausibleFrame(QMargins frame, QSize screen) {
  const auto fits = [](int margin, int side) { return margin >= 0 && margin < side / 4; };
  return fits(frame.left(), screen.width()) && fits(frame.right(), screen.width()) &&
         fits(frame.top(), screen.height()) && fits(frame.bottom(), screen.height());
}

QSize OuterSizeOf(const QWidget& window) { return window.size().grownBy(FrameMargins(window)); }

void SetFrameReport(FrameReport report) { frame_report = std::move(report); }

// A window whose frame is known already gets no watch and act is not run again.
void WhenFramed(QWidget& window, std::function<void()> act) {
  if (!FrameMargins(window).isNull()) return;
  new FrameWatch(window, std::move(act));
}

// In inside, min pulls the window back from the far edge and max then pushes it past the near
// edge, so the near edge wins. With an area from 0 to 1000 and a 1200-pixel window, min(0, -200)
// is -200 and max(0, -200) is 0.
QPoint CentredTopLeft(const ScreenMetrics& screen, QSize outer) {
  const QRect area = AvailableArea(screen);
  // The far edge first, so that a window larger than the area keeps its top-left corner in it.
  const auto inside = [](int at, int size, int area_start, int area_size) {
    return std::max(area_start, std::min(at, area_start + area_size - size));
  };
  return QPoint(inside(CentredPixels(screen.width_twips, outer.width(), screen.twips_per_pixel_x), outer.width(),
                       area.left(), area.width()),
                inside(CentredPixels(screen.height_twips, outer.height(), screen.twips_per_pixel_y), outer.height(),
                       area.top(), area.height()));
}

// Falls back to the whole screen, converted from twips; the max(1, ...) keeps a zero ratio from
// dividing by zero.
QRect AvailableArea(const ScreenMetrics& screen) {
  if (screen.available_width > 0 && screen.available_height > 0) {
    return QRect(screen.available_left, screen.available_top, screen.available_width, screen.available_height);
  }
  return QRect(0, 0, screen.width_twips / std::max(1, screen.twips_per_pixel_x),
               screen.height_twips / std::max(1, screen.twips_per_pixel_y));
}

// boundedTo shrinks width and height independently, so only the side that is too large changes.
QSize FittedToScreen(const ScreenMetrics& screen, QSize outer) {
  const QRect area = AvailableArea(screen);
  // A screen not known (0 large) fits nothing into it.
  if (area.isEmpty()) return outer;
  return outer.boundedTo(area.size());
}

// The frame's top-left corner is centred, then the inside is offset by the left and top margins
// and shrunk by all four. An 800×600 outer size with margins 4, 30, 4, 4 gives a 792×566 inside, 4
// pixels right and 30 pixels down.
QRect CentredInside(const ScreenMetrics& screen, QSize outer, QMargins frame) {
  const QSize fitted = FittedToScreen(screen, outer);
  return QRect(CentredTopLeft(screen, fitted) + QPoint(frame.left(), frame.top()), fitted.shrunkBy(frame));
}

void PlaceFrameAt(QWidget& window, QPoint top_left) {
  const QMargins frame = FrameMargins(window);
  if (frame.isNull()) {
    window.move(top_left);
  } else {
    // With the frame known, setGeometry places the inside offset by the frame's left and top
    // margins, which puts the frame's corner at top_left.
    window.setGeometry(QRect(top_left + QPoint(frame.left(), frame.top()), window.size()));
  }
}

void CentreOnScreen(QWidget& window, const ScreenMetrics& screen) {
  // screen is captured by copy because the lambda is kept by the FrameWatch after this call
  // returns; the window must outlive that watch, which its parenting ensures.
  const auto centre = [&window, screen] { PlaceFrameAt(window, CentredTopLeft(screen, OuterSizeOf(window))); };
  centre();
  WhenFramed(window, centre);
}

int WidthShowingTitle(const QWidget& window) {
  // Window managers draw the caption in a bold face of about the program's size.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics title(font);
  // The icon and up to three boxes are about as wide as the bar is high; margins of two more.
  const int bar = std::max(title.height(), window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
  // For example, a 200-pixel caption with a 24-pixel bar needs 200 + 144 = 344 pixels.
  return title.horizontalAdvance(window.windowTitle()) + 6 * bar;
}

void UseFrameWithoutMinMaxBoxes(QWidget& window, Qt::WindowType type) {
  // CustomizeWindowHint makes Qt use only the hints listed here, which leaves out the minimise and
  // maximise buttons.
  window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  AskForFrameWithoutMinMaxBoxes(window);
}

MotifHints HintsWithoutMinMaxBoxes(bool sizable, bool closable) {
  constexpr uint32_t kFunctions = 1, kDecorations = 2;
  constexpr uint32_t kFuncResize = 2, kFuncMove = 4, kFuncClose = 32;
  constexpr uint32_t kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16;
  MotifHints hints;
  hints.flags = kFunctions | kDecorations;
  // For a fixed, closable window the functions are move | close = 36, and the decorations are
  // border | title | menu = 26.
  hints.functions = kFuncMove | (sizable ? kFuncResize : 0) | (closable ? kFuncClose : 0);
  hints.decorations = kDecorBorder | kDecorTitle | (sizable ? kDecorResizeHandle : 0) | (closable ? kDecorMenu : 0);
  return hints;
}

// Owned by the window through its QObject parent.
void AskForFrameWithoutMinMaxBoxes(QWidget& window) { new MotifHintsOnShow(window); }

}  // namespace moz
