#pragma once
// A BMP file's rows read as the PNG writer reads them, to compare with the whole picture.

#include <algorithm>
#include <cstdint>

#include "platform/bmp.h"
#include "platform/image.h"

namespace moz::test {

// Every row of `rows`, read by two readers at once as the writer's two halves read them (the
// lower half from the row above it), a row of each in turn, each into a row of its own.
inline Image ReadInTwoHalves(const BmpRowFile& rows) {
  Image picture(rows.width(), rows.height());
  Image scratch(rows.width(), 2);
  BmpRowFile::Reader upper = rows.NewReader();
  BmpRowFile::Reader lower = rows.NewReader();
  const int32_t middle = rows.height() / 2;
  for (int32_t step = 0; step <= rows.height() - middle; ++step) {
    if (step < middle) std::copy_n(upper.Row(step, scratch.Row(0)), rows.width(), picture.Row(step));
    const int32_t y = std::max(middle - 1 + step, 0);
    if (y < rows.height()) std::copy_n(lower.Row(y, scratch.Row(1)), rows.width(), picture.Row(y));
  }
  return picture;
}

}  // namespace moz::test
