#pragma once
// Windows are designed in twips and placed in pixels: a length in twips divided by the twips
// per pixel that the main window took from the display, rounded (halves to even).

#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdint>

namespace moz {

class TwipsScale {
 public:
  TwipsScale(int32_t twips_per_pixel_x, int32_t twips_per_pixel_y) : x_(twips_per_pixel_x), y_(twips_per_pixel_y) {}

  int X(double twips) const { return Pixels(twips / x_); }
  int Y(double twips) const { return Pixels(twips / y_); }
  QRect Rect(double left, double top, double width, double height) const {
    return QRect(X(left), Y(top), X(width), Y(height));
  }
  QSize Size(double width, double height) const { return QSize(X(width), Y(height)); }

 private:
  static int Pixels(double pixels) { return static_cast<int>(std::nearbyint(pixels)); }

  double x_;
  double y_;
};

}  // namespace moz
