/*
 * TwipsScale keeps one twips-per-pixel ratio for each axis and converts every coordinate on its
 * own through PixelsOfTwips. X serves left and width, Y serves top and height.
 */
#pragma once
// Places and sizes designed in twips, in whole pixels (platform/twips.h).

#include <QRect>
#include <QSize>
#include <cstdint>

#include "platform/twips.h"

namespace moz {

class TwipsScale {
 public:
  TwipsScale(int32_t twips_per_pixel_x, int32_t twips_per_pixel_y) : x_(twips_per_pixel_x), y_(twips_per_pixel_y) {}

  int X(double twips) const { return PixelsOfTwips(twips, x_); }
  int Y(double twips) const { return PixelsOfTwips(twips, y_); }
  // Left and width are converted separately, so the right edge comes out as X(left) + X(width)
  // rather than as a conversion of left + width.
  QRect Rect(double left, double top, double width, double height) const {
    return QRect(X(left), Y(top), X(width), Y(height));
  }
  QSize Size(double width, double height) const { return QSize(X(width), Y(height)); }

 private:
  int32_t x_;
  int32_t y_;
};

}  // namespace moz
