#pragma once
// Windows are designed in twips and placed in pixels: a length in twips divided by the twips
// per pixel that the main window took from the display, rounded as every number the program
// applies is rounded (halves to even).

#include <cstdint>

#include "platform/whole_number.h"

namespace moz {

inline int PixelsOfTwips(double twips, int32_t twips_per_pixel) {
  return static_cast<int>(RoundHalfEven(twips / twips_per_pixel));
}

}  // namespace moz
