/*
 * Implements the zoom arithmetic: factor steps binary-search the ascending factor table, and
 * screen-to-picture conversion floors, so screen pixels before the picture give negative picture
 * pixels.
 */
#include "platform/view_zoom.h"

#include <algorithm>

namespace moz {

namespace {

// Rounds towards minus infinity: -7 / 2 gives -3 with remainder -1, and the differing signs take
// it to -4.
int64_t FloorDivide(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

bool IsZoomFactor(int factor) { return std::find(kZoomFactors.begin(), kZoomFactors.end(), factor) != kZoomFactors.end(); }

int ZoomedIn(int factor) {
  const auto next = std::upper_bound(kZoomFactors.begin(), kZoomFactors.end(), factor);
  return next == kZoomFactors.end() ? kZoomFactors.back() : *next;
}

int ZoomedOut(int factor) {
  const auto at = std::lower_bound(kZoomFactors.begin(), kZoomFactors.end(), factor);
  return at == kZoomFactors.begin() ? kZoomFactors.front() : *(at - 1);
}

int ZoomStepped(int factor, int steps) {
  for (; steps > 0; --steps) factor = ZoomedIn(factor);
  for (; steps < 0; ++steps) factor = ZoomedOut(factor);
  return factor;
}

int ZoomFactorOr1(int64_t stored) {
  // The range check comes before the narrowing cast, so a large stored value cannot wrap into a
  // valid factor.
  return stored >= kZoomFactors.front() && stored <= kZoomFactors.back() && IsZoomFactor(static_cast<int>(stored))
             ? static_cast<int>(stored)
             : kUnzoomed;
}

int32_t ToPicture(int32_t screen, int factor) { return static_cast<int32_t>(FloorDivide(screen, factor)); }

int32_t ToScreen(int32_t picture, int factor) { return picture * factor; }

Rect ToScreen(const Rect& picture, int factor) {
  return Rect{picture.x * factor, picture.y * factor, picture.w * factor, picture.h * factor};
}

int32_t ScrollMaximum(int32_t length, int factor, int32_t view) { return std::max(0, ToScreen(length, factor) - view); }

int32_t ScrollKeeping(int32_t pointer, int32_t scroll, int from, int to, int32_t maximum) {
  const int64_t screen = int64_t{pointer} + scroll;
  // E.g. pointer 10, scroll 25, from 2 to 4: screen pixel 35 lies in picture pixel 17 at offset 1
  // of 2, which becomes 2 of 4, so the result is 17 * 4 + 2 - 10 = 60.
  const int64_t pixel = FloorDivide(screen, from);
  const int64_t inside = (screen - pixel * from) * to / from;
  const int64_t kept = pixel * to + inside - pointer;
  return static_cast<int32_t>(std::clamp<int64_t>(kept, 0, std::max(0, maximum)));
}

}  // namespace moz
