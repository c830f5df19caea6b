/*
 * Place wraps to a new row only when the picture overflows a row that already holds one; a picture
 * still too wide resets the width to its own.
 */
#include "catalogue/row_packing.h"

#include <algorithm>

namespace moz {

RowPacking::Spot RowPacking::Place(int32_t w, int32_t h) {
  if (x_ + w > width_ && x_ != 0) {
    x_ = 0;
    y_ += row_height_;
    row_height_ = 0;
  }
  // For width 100 and w 150 at x 0, the width becomes 150.
  if (x_ + w > width_) width_ = w;
  const Spot spot{x_, y_};
  x_ += w;
  row_height_ = std::max<int64_t>(row_height_, h);
  lowest_bottom_ = std::max(lowest_bottom_, y_ + h);
  height_ = std::max(height_, lowest_bottom_);
  return spot;
}

}  // namespace moz
