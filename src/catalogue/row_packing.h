#pragma once
// The one placing rule of a sheet: pictures in catalogue order, left to right in rows of the
// sheet's width, a new row below the tallest picture of the last one when the next picture
// does not fit; a picture wider than the sheet starts a row of its own and widens the sheet.

#include <cstdint>

namespace moz {

class RowPacking {
 public:
  // The sheet's size on entry: it only ever widens and grows.
  RowPacking(int64_t width, int64_t height) : width_(width), height_(height) {}

  struct Spot {
    int64_t x;
    int64_t y;
  };
  // Where the next picture of w by h goes; the sheet widens and grows to hold it.
  Spot Place(int32_t w, int32_t h);

  // The sheet's size holding every picture placed so far.
  int64_t width() const { return width_; }
  int64_t height() const { return height_; }
  // The bottom of the lowest picture placed, where a finished sheet is cut.
  int64_t lowest_bottom() const { return lowest_bottom_; }

 private:
  int64_t width_;
  int64_t height_;
  int64_t x_ = 0;
  int64_t y_ = 0;
  int64_t row_height_ = 0;
  int64_t lowest_bottom_ = 0;
};

}  // namespace moz
