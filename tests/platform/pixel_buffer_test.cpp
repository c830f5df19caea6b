#include "platform/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace moz {
namespace {

// Sizes on both sides of the one where a buffer moves from the heap to a mapping of its own.
constexpr size_t kSmall = 1000;
constexpr size_t kLarge = size_t{3} << 20;

bool Holds(const PixelBuffer& b, size_t from, size_t to, uint32_t value) {
  for (size_t i = from; i < to; ++i) {
    if (b[i] != value) return false;
  }
  return true;
}

TEST(PixelBuffer, GrowingKeepsThePixelsAndFillsTheNewOnes) {
  PixelBuffer b(kSmall, 7);
  b[0] = 1;
  b.resize(kLarge, 9);  // from the heap into a mapping
  EXPECT_EQ(b.size(), kLarge);
  EXPECT_EQ(b[0], 1u);
  EXPECT_TRUE(Holds(b, 1, kSmall, 7));
  EXPECT_TRUE(Holds(b, kSmall, kLarge, 9));
  const uint32_t* at = b.data();
  b.resize(2 * kLarge + 5, 3);
  EXPECT_EQ(b.data(), at) << "a mapping grows where it lies, keeping its large pages whole";
  EXPECT_EQ(b[0], 1u);
  EXPECT_TRUE(Holds(b, kSmall, kLarge, 9));
  EXPECT_TRUE(Holds(b, kLarge, 2 * kLarge + 5, 3));
}

TEST(PixelBuffer, ReservedRoomIsGrownIntoWithoutMovingAndGrowthPastItStillWorks) {
  PixelBuffer b(kSmall, 7);
  b.reserve(kLarge + 5);  // a mapping of just this size
  EXPECT_EQ(b.size(), kSmall);
  EXPECT_TRUE(Holds(b, 0, kSmall, 7));
  const uint32_t* at = b.data();
  b.resize(kLarge + 5, 9);
  EXPECT_EQ(b.data(), at);
  EXPECT_TRUE(Holds(b, 0, kSmall, 7));
  EXPECT_TRUE(Holds(b, kSmall, kLarge + 5, 9));
  b.resize(kLarge / 3);  // a cut gives back pages only inside the mapping
  b.resize(2 * kLarge, 3);
  EXPECT_TRUE(Holds(b, 0, kSmall, 7));
  EXPECT_TRUE(Holds(b, kSmall, kLarge / 3, 9));
  EXPECT_TRUE(Holds(b, kLarge / 3, 2 * kLarge, 3));
}

TEST(PixelBuffer, ACutThenGrowthShowsTheNewFillNotTheOldPixels) {
  for (const size_t size : {kSmall, kLarge}) {
    SCOPED_TRACE(size);
    PixelBuffer b(size, 5);
    b.resize(size / 3);
    b.resize(size, 6);
    EXPECT_TRUE(Holds(b, 0, size / 3, 5));
    EXPECT_TRUE(Holds(b, size / 3, size, 6));
    b.resize(0);
    EXPECT_TRUE(b.empty());
    b.resize(10, 2);
    EXPECT_TRUE(Holds(b, 0, 10, 2));
  }
}

TEST(PixelBuffer, CopiesAndMovesAreWholeAndIndependent) {
  for (const size_t size : {kSmall, kLarge}) {
    SCOPED_TRACE(size);
    PixelBuffer a(size, 4);
    PixelBuffer copy = a;
    EXPECT_EQ(copy, a);
    copy[size - 1] = 8;
    EXPECT_FALSE(copy == a);
    EXPECT_EQ(a[size - 1], 4u);
    PixelBuffer small(3, 1);
    small = a;  // a smaller buffer takes a larger one's pixels
    EXPECT_EQ(small, a);
    a = PixelBuffer(2, 9);  // a larger one a smaller one's
    EXPECT_EQ(a.size(), 2u);
    const PixelBuffer moved = std::move(copy);
    EXPECT_EQ(moved[size - 1], 8u);
    EXPECT_TRUE(copy.empty());
  }
}

}  // namespace
}  // namespace moz
