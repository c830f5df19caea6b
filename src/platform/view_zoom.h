#pragma once
// Zoom of a picture view: whole factors of square screen pixels for each picture pixel, and
// the arithmetic between the two that every view, mouse handler and scroll bar of a zoomed
// view uses. A view scrolls in screen pixels: its scroll position is the screen pixel of the
// zoomed picture shown at the view's left (or top) edge.

#include <array>
#include <cstdint>

#include "platform/surface.h"

namespace moz {

// The factors in their order; 1 shows the picture as it is.
inline constexpr std::array<int, 6> kZoomFactors{1, 2, 3, 4, 6, 8};
inline constexpr int kUnzoomed = 1;

bool IsZoomFactor(int factor);
// The next factor up or down; the largest and the smallest stay as they are.
int ZoomedIn(int factor);
int ZoomedOut(int factor);
// The factor `steps` factors up (or down, when negative) from `factor`.
int ZoomStepped(int factor, int steps);
// A stored factor, or 1 when it is not one of the factors.
int ZoomFactorOr1(int64_t stored);

// The picture pixel under screen pixel `screen` of a picture whose first pixel starts at
// screen pixel 0 (negative screen pixels lie before it).
int32_t ToPicture(int32_t screen, int factor);
// The length, or place, on the screen of `picture` pixels.
int32_t ToScreen(int32_t picture, int factor);
// A picture rectangle as the screen shows it.
Rect ToScreen(const Rect& picture, int factor);

// The largest scroll position for a picture `length` pixels long in a view `view` screen pixels
// long: 0 when the whole zoomed picture fits.
int32_t ScrollMaximum(int32_t length, int factor, int32_t view);

// The scroll position at factor `to` that keeps the picture pixel under screen pixel `pointer`
// of the view (which was at scroll position `scroll` at factor `from`) under the pointer, and
// the pointer at the same place inside that pixel, as far as the range 0 to `maximum` allows.
int32_t ScrollKeeping(int32_t pointer, int32_t scroll, int from, int to, int32_t maximum);

}  // namespace moz
