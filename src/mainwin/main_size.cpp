// The main window's size at start-up, and storing it at exit.
// The size stored at the last exit is fitted to the screen and applied with the frame once the
// window system tells it.

#include "mainwin/frmMain.h"

#include <algorithm>
#include <cmath>

#include "mainwin/settings_keys.h"
#include "platform/qt/window_place.h"
#include "platform/twips.h"

namespace moz {

namespace {

constexpr double kMinimumOuterHeightTwips = 512;
// Without a stored size the window takes the screen less these margins.
constexpr double kScreenMarginWidthTwips = 1000;
constexpr double kScreenMarginHeightTwips = 2000;

}  // namespace

void frmMain::ReadWindowSize() {
  const ScreenMetrics screen = services_.Screen();
  const float width = static_cast<float>(screen.width_twips - kScreenMarginWidthTwips);
  const float height = static_cast<float>(screen.height_twips - kScreenMarginHeightTwips);
  SetOuterSize(QSize(PixelsX(width), PixelsY(height)));
  SettingsStore& store = services_.Settings();
  const float stored_width = ReadSingle(store, "Win_Size_W", width);
  const float stored_height = ReadSingle(store, "Win_Size_H", height);
  SetOuterSize(QSize(PixelsX(stored_width), PixelsY(stored_height)));
}

void frmMain::WriteWindowSize() {
  SettingsStore& store = services_.Settings();
  const QSize outer = OuterSize();
  store.Set("Win_Size_W", SingleText(static_cast<float>(outer.width() * program_.state.PixelTwipsX)));
  store.Set("Win_Size_H", SingleText(static_cast<float>(outer.height() * program_.state.PixelTwipsY)));
}

void frmMain::CentreOnScreen() {
  PlaceFrameAt(*this, CentredTopLeft(services_.Screen(), OuterSize()));
  // The size asked for is applied with the frame once the window system tells it.
  WhenFramed(*this, [this] { ApplyRequestedOuterSize(); });
}

int frmMain::PixelsX(double twips) const { return PixelsOfTwips(twips, program_.state.PixelTwipsX); }

int frmMain::PixelsY(double twips) const { return PixelsOfTwips(twips, program_.state.PixelTwipsY); }

QSize frmMain::OuterSize() const { return OuterSizeOf(*this); }

void frmMain::SetOuterSize(QSize requested) {
  const QMargins frame = FrameMargins(*this);
  resize(FittedToScreen(services_.Screen(), requested).shrunkBy(frame));
  if (frame.isNull()) {
    requested_outer_ = requested;
  } else {
    requested_outer_.reset();
  }
}

void frmMain::ApplyRequestedOuterSize() {
  const QMargins frame = FrameMargins(*this);
  if (!requested_outer_ || frame.isNull()) return;
  ApplyMinimumHeight();
  // Size and place in one step, the inside by the frame now known: a window as large as the
  // screen then has its title bar on it, whatever the window manager made of the first request.
  setGeometry(CentredInside(services_.Screen(), *requested_outer_, frame));
  requested_outer_.reset();
}

void frmMain::ApplyMinimumHeight() {
  const QMargins frame = FrameMargins(*this);
  const int outer = static_cast<int>(std::ceil(kMinimumOuterHeightTwips / program_.state.PixelTwipsY));
  setMinimumHeight(std::max(0, outer - frame.top() - frame.bottom()));
}

}  // namespace moz
