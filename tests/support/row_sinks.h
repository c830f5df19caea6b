#pragma once
// A sink for a decoder's rows that wants only some of them, to compare with the whole picture.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/image.h"

namespace moz::test {

// Keeps the rows `wanted` chooses where they lie in a picture of the whole size (the others
// stay kNotHandedOver), and the order they were handed over in.
class SomeRows final : public PictureRowSink {
 public:
  static constexpr Colour kNotHandedOver = 0x7F000000;

  explicit SomeRows(std::function<bool(int32_t y)> wanted) : wanted_(std::move(wanted)) {}
  void Begin(int32_t width, int32_t height) override { picture = Image(width, height, kNotHandedOver); }
  uint32_t* RowFor(int32_t y) override { return wanted_(y) ? picture.Row(y) : nullptr; }
  void RowDone(int32_t y) override { handed_over.push_back(y); }

  // What this sink should hold after decoding `whole`, and the rows it should have been handed.
  Image Expected(const Image& whole) const {
    Image expected(whole.width, whole.height, kNotHandedOver);
    for (int32_t y = 0; y < whole.height; ++y) {
      if (wanted_(y)) std::copy_n(whole.Row(y), whole.width, expected.Row(y));
    }
    return expected;
  }
  std::vector<int32_t> ExpectedOrder(int32_t height) const {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < height; ++y) {
      if (wanted_(y)) rows.push_back(y);
    }
    return rows;
  }

  Image picture;
  std::vector<int32_t> handed_over;

 private:
  std::function<bool(int32_t)> wanted_;
};

// Every third row, from the second: the first and last rows left out for most heights.
inline bool EveryThirdRow(int32_t y) { return y % 3 == 1; }

}  // namespace moz::test
